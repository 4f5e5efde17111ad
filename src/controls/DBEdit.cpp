#include "controls/DBEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>

DBEdit::DBEdit(QWidget* parent)
    : QLineEdit(parent),
      m_binding([this] { return text(); }, [this](const QString& value) { showValue(value); })
{
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_composition.isComposing())
            m_binding.userEdited();
    });
}

void DBEdit::showValue(const QString& value)
{
    if (value == text())
        return;
    m_composition.forget();
    setText(value);
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    m_composition.forget();
    emit keyDown(event->key(), event->modifiers());
    if (event->key() == Qt::Key_Escape && m_binding.isPending()) {
        m_binding.reset();
        selectAll();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    m_composition.giveUp();
    m_binding.updateRecord();
}

void DBEdit::inputMethodEvent(QInputMethodEvent* event)
{
    m_composition.process(event, [this, event] { QLineEdit::inputMethodEvent(event); });
}

void DBEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void DBEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}
