#include "controls/DBComboBox.h"

#include "controls/DropDownWidth.h"
#include "controls/ErrorBoundary.h"

#include <QAbstractItemModel>

DBComboBox::DBComboBox(QWidget* parent)
    : QComboBox(parent),
      m_binding([this] { return text(); }, [this](const QString& value) { showValue(value); })
{
    // Every choice of the user, also one of the item already shown.
    connect(this, &QComboBox::activated, this, [this] { boundary::run([this] { m_binding.userEdited(); }); });
    // The list makes its first item current when items arrive in an empty
    // list; the stored value decides what is shown, not the order of set-up.
    QAbstractItemModel* items = model();
    connect(items, &QAbstractItemModel::rowsInserted, this, &DBComboBox::itemsChanged);
    connect(items, &QAbstractItemModel::rowsRemoved, this, &DBComboBox::itemsChanged);
    connect(items, &QAbstractItemModel::modelReset, this, &DBComboBox::itemsChanged);
    connect(items, &QAbstractItemModel::dataChanged, this, &DBComboBox::itemsChanged);
}

QString DBComboBox::text() const
{
    return currentIndex() < 0 ? QString() : currentText();
}

void DBComboBox::showValue(const QString& value)
{
    const int index = findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index != currentIndex())
        setCurrentIndex(index);
}

void DBComboBox::itemsChanged()
{
    boundary::run([this] {
        if (!m_binding.isPending())
            showValue(m_binding.fieldText());
    });
}

void DBComboBox::showPopup()
{
    QComboBox::showPopup();
    widenOpenListToItems(*this);
}

void DBComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    boundary::run([this] { m_binding.updateRecord(); });
}
