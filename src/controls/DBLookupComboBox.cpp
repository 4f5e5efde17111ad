/*
 * Couples a combo box to two views. The bound view holds a key in one column; the list view
 * supplies rows, whose key column is cached in m_keys and whose name column fills the items. A
 * change of the bound value moves the list view to the matching key and shows its row. A user
 * choice (arrow steps, type-ahead, the open list or activated) goes through selectRow, which
 * writes the key into the bound view and then follows it. Items and the current index are changed
 * with signals blocked.
 */
#include "controls/DBLookupComboBox.h"

#include "controls/DropDownWidth.h"
#include "controls/ErrorBoundary.h"
#include "controls/OnFailure.h"
#include "store/views/ColumnInfo.h"
#include "store/views/TableView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>

using store::TableView;
using store::Value;
using store::ViewEvent;

DBLookupComboBox::DBLookupComboBox(QWidget* parent)
    : QComboBox(parent),
      m_valueLink([this](ViewEvent event, const QString& column) { boundChanged(event, column); }),
      m_listLink([this](ViewEvent event, const QString&) { listChanged(event); })
{
    // The wheel selects nothing, so it should not take the focus either.
    setFocusPolicy(Qt::StrongFocus);
    // A list-style drop-down, so that the number of rows set is honoured.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // The open list's own keys would close it without selecting or select
    // behind the selector's back; they are handled here first.
    view()->installEventFilter(this);
    // The toolkit's own choice in the open list (a click on a row).
    connect(this, &QComboBox::activated, this, [this](int row) { boundary::run([&] { selectRow(row); }); });
}

void DBLookupComboBox::setDataSource(store::DataSource* source)
{
    m_valueLink.setDataSource(source);
    // Each setter ends by following the bound value again, because the row to show depends on both
    // the bound and the list settings.
    follow(boundValue());
}

void DBLookupComboBox::setDataField(const QString& field)
{
    m_dataField = field;
    follow(boundValue());
}

void DBLookupComboBox::setListSource(store::DataSource* source)
{
    m_listLink.setDataSource(source);
    // The items are rebuilt before following, so rowOfKey searches the new keys.
    fillList();
    follow(boundValue());
}

void DBLookupComboBox::setKeyField(const QString& field)
{
    m_keyField = field;
    fillList();
    follow(boundValue());
}

void DBLookupComboBox::setListField(const QString& field)
{
    m_listField = field;
    fillList();
    follow(boundValue());
}

void DBLookupComboBox::setDropDownRows(int rows)
{
    setMaxVisibleItems(rows);
}

QString DBLookupComboBox::text() const
{
    // An index of -1 means no row matches the key, and the text is then empty.
    return currentIndex() < 0 ? QString() : itemText(currentIndex());
}

TableView* DBLookupComboBox::boundView() const
{
    return m_valueLink.view();
}

TableView* DBLookupComboBox::listView() const
{
    TableView* list = m_listLink.view();
    // With no usable list, fillList empties the items and follow leaves every list view alone.
    if (!list || !list->isOpen() || m_keyField.isEmpty() || m_listField.isEmpty())
        return nullptr;
    return list;
}

Value DBLookupComboBox::boundValue() const
{
    TableView* bound = boundView();
    // A missing or closed bound view, or no field, yields a null key, which shows no row.
    if (!bound || !bound->isOpen() || m_dataField.isEmpty())
        return {};
    return bound->value(m_dataField);
}

void DBLookupComboBox::boundChanged(ViewEvent event, const QString& column)
{
    if (event == ViewEvent::State)
        return;
    // A Record event naming a column concerns only that column; an empty column stands for the
    // whole row and is followed.
    if (event == ViewEvent::Record && !column.isEmpty() && !store::sameColumn(column, m_dataField))
        return;  // another column of the row
    if (m_selecting)
        return;  // the selection follows the value itself once it is written
    follow(boundValue());
}

void DBLookupComboBox::listChanged(ViewEvent event)
{
    switch (event) {
    case ViewEvent::Scroll:
    case ViewEvent::State:
        return;  // the rows are the same; where the list view stands changes nothing here
    case ViewEvent::Active:
        fillList();
        follow(boundValue());
        return;
    case ViewEvent::DataSet:
    case ViewEvent::Record:
        fillList();  // rows added, removed, reordered or renamed
        return;
    }
}

void DBLookupComboBox::fillList()
{
    QStringList names;
    std::vector<Value> keys;
    bool numeric = false;
    if (TableView* list = listView()) {
        const int keyColumn = list->columnIndex(m_keyField);
        const int nameColumn = list->columnIndex(m_listField);
        // The key column's numeric flag decides whether rowOfKey compares keys as integers or as
        // text.
        numeric = list->columns()[keyColumn].numeric;
        const int rows = list->displayRowCount();
        keys.reserve(rows);
        for (int row = 0; row < rows; ++row) {
            keys.push_back(list->displayValue(row, keyColumn));
            names << list->displayValue(row, nameColumn).toText();
        }
    }
    m_keys = std::move(keys);
    m_keysNumeric = numeric;

    // Blocking signals keeps clearing, refilling and renaming from emitting index changes.
    const QSignalBlocker quiet(this);
    // With the same count, only changed names are set, so the current item stays set when rows are
    // merely renamed; otherwise the items are rebuilt.
    if (names.size() == count()) {
        for (int row = 0; row < count(); ++row) {
            if (itemText(row) != names[row])
                setItemText(row, names[row]);
        }
    } else {
        clear();
        addItems(names);
    }
    // The cached key is looked up again among the new keys, as its row may have moved or gone.
    showKey();
}

int DBLookupComboBox::rowOfKey(const Value& key) const
{
    if (key.isNull())
        return -1;
    for (int row = 0; row < int(m_keys.size()); ++row) {
        const Value& cell = m_keys[row];
        // Null cells never match. For example, with numeric keys 3, 7 and 9, the key 7 gives row
        // 1.
        if (!cell.isNull() && (m_keysNumeric ? cell.toInteger() == key.toInteger() : cell.toText() == key.toText()))
            return row;
    }
    return -1;
}

void DBLookupComboBox::showKey()
{
    const int row = rowOfKey(m_key);
    // Only a different row is set, and with signals blocked, so showing a key emits no index
    // change.
    if (row != currentIndex()) {
        const QSignalBlocker quiet(this);
        setCurrentIndex(row);
    }
}

void DBLookupComboBox::follow(const Value& key)
{
    // The key is kept even when no row matches, so a later fillList can show it once its row
    // appears.
    m_key = key;
    if (TableView* list = listView(); list && !key.isNull())
        list->locate(m_keyField, key);  // no match: the list view stays where it is
    showKey();
}

void DBLookupComboBox::selectRow(int row)
{
    // An out-of-range row, such as -1, only shows the cached key again.
    if (row < 0 || row >= int(m_keys.size())) {
        showKey();
        return;
    }
    const Value key = m_keys[row];
    TableView* bound = boundView();
    if (bound && !m_dataField.isEmpty()) {
        // Unless m_selectsOnEmpty is set, a choice made while the bound view is open, not editing
        // and without rows writes nothing, and the shown row is put back.
        if (!m_selectsOnEmpty && bound->isOpen() && !bound->isEditing() && bound->rowCount() == 0) {
            showKey();  // the open list may already have shown the choice
            return;
        }
        // A failed write leaves the value as it was: so is what is shown.
        const OnFailure showValueAgain([this] { showKey(); });
        // m_selecting makes boundChanged ignore the change events this write raises; the follow
        // call below then shows the result once.
        const QScopedValueRollback selecting(m_selecting, true);
        bound->edit();
        bound->setValue(m_dataField, key);
    }
    // This point is reached only when the write did not throw. The new key is cached and the list
    // view moved to it. clicked is emitted for every accepted choice, including one made with no
    // bound view.
    follow(key);
    emit clicked();
}

void DBLookupComboBox::step(int delta)
{
    if (count() == 0)
        return;
    const int shown = currentIndex();
    // With no row shown, the first row is chosen; otherwise the step is clamped. For example, with
    // 5 items, row 4 and Down choose row 4 again, and selectRow still writes it.
    selectRow(shown < 0 ? 0 : std::clamp(shown + delta, 0, count() - 1));
}

void DBLookupComboBox::typeAhead(const QString& text)
{
    // Keys typed within the application's keyboard input interval extend the search text; a longer
    // pause starts it afresh.
    if (!m_typedAt.isValid() || m_typedAt.elapsed() > QApplication::keyboardInputInterval())
        m_typed.clear();
    m_typedAt.start();
    // For example, with items Bern and Berlin, typing b, e and r keeps Bern chosen, and then l
    // makes "berl", which chooses Berlin.
    const QString wanted = m_typed + text;
    for (int row = 0; row < count(); ++row) {
        if (itemText(row).startsWith(wanted, Qt::CaseInsensitive)) {
            m_typed = wanted;
            selectRow(row);
            return;
        }
    }
    // No name starts so: the key is dropped and the start typed so far stays.
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    boundary::run([&] { handleKey(event); });
}

void DBLookupComboBox::handleKey(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Alt with Up or Down opens the list; plain Up and Down step one row and write the choice.
        if (modifiers & Qt::AltModifier)
            showPopup();
        else
            step(event->key() == Qt::Key_Up ? -1 : 1);
        return;
    case Qt::Key_F4:
        // F4 opens the list only when no modifier other than the keypad one is held.
        if (!(modifiers & ~Qt::KeypadModifier))
            showPopup();
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return;  // they would choose a row without a selection
    case Qt::Key_Space:
        showPopup();
        return;
    default:
        break;
    }
    const QString text = event->text();
    // A printable character typed without Ctrl, Alt or Meta searches the names.
    if (!text.isEmpty() && text.at(0).isPrint() && !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        typeAhead(text);
        return;
    }
    // Enter, Escape, Tab and the like belong to the window.
    QWidget::keyPressEvent(event);
}

void DBLookupComboBox::showPopup()
{
    QComboBox::showPopup();
    // The widening runs after the base call has shown the list.
    widenOpenListToItems(*this);
}

void DBLookupComboBox::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event goes on to the parent widget, so the wheel over the box never changes
    // the choice.
    event->ignore();
}

bool DBLookupComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride is accepted as well, so that shortcuts on these keys do not take them
    // before the list sees the key press.
    if (watched == view() && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool closes = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                            || ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && (modifiers & Qt::AltModifier))
                            || (key->key() == Qt::Key_F4 && !modifiers);
        if (closes) {
            event->accept();
            if (event->type() == QEvent::KeyPress) {
                // The highlighted row is read before the list is hidden, and the choice is made
                // after, so selectRow runs with the list closed.
                const QModelIndex highlighted = view()->currentIndex();
                hidePopup();
                if (highlighted.isValid())
                    boundary::run([&] { selectRow(highlighted.row()); });
            }
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
