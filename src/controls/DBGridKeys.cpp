// The grid's keyboard: its own keys for moving, appending, inserting,
// deleting and cancelling rows, and the moves they share with the cell
// editor's Tab and Shift+Tab.

#include "controls/DBGrid.h"

#include "controls/DBGridCellDelegate.h"
#include "controls/ErrorBoundary.h"
#include "controls/LeavingKeys.h"
#include "controls/ViewTableModel.h"
#include "store/views/TableView.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>

QModelIndex DBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // With a single column, Home and End go to the first and the last row.
    if ((action == MoveHome || action == MoveEnd) && m_model->columnCount() == 1)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(action, modifiers);
}

void DBGrid::keyboardSearch(const QString&)
{
    // Typing edits the cell; it never jumps to a matching row.
}

void DBGrid::keyPressEvent(QKeyEvent* event)
{
    // An error ends the key: it goes no further than here.
    bool handled = true;
    boundary::run([&] { handled = handleKey(event); });
    if (!handled)
        QTableView::keyPressEvent(event);
}

// The grid's own keys; false for a key the table view handles as usual.
bool DBGrid::handleKey(QKeyEvent* event)
{
    if (const std::optional<bool> forward = leavingKey(*event)) {
        leave(*forward);
        return true;
    }
    store::TableView* view = openView();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    if (view) {
        switch (event->key()) {
        case Qt::Key_Tab:
            if (plain) {
                moveDown();
                return true;
            }
            break;
        case Qt::Key_Backtab:
            moveUp();
            return true;
        case Qt::Key_Down:
            if (plain) {
                moveDown();
                return true;
            }
            break;
        case Qt::Key_Insert:
            if (plain) {
                view->insert();
                return true;
            }
            break;
        case Qt::Key_Delete:
            if (modifiers == Qt::ControlModifier) {
                confirmDelete();
                return true;
            }
            break;
        case Qt::Key_Escape:
            if (plain && state() != EditingState && view->isEditing()) {
                view->cancel();
                return true;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (plain && state() != EditingState && currentIndex().isValid()) {
                edit(currentIndex());
                return true;
            }
            break;
        default:
            break;
        }
    }
    return false;
}

// Down or Tab: the next row; past the last row a new one, unless the last row
// is a new row into which nothing was typed.
void DBGrid::moveDown()
{
    store::TableView* view = openView();
    if (!view)
        return;
    writeEditor();
    const int row = view->displayCurrentRow();
    if (row + 1 < m_model->rowCount()) {
        setCurrentIndex(m_model->index(row + 1, std::max(m_selectedColumn, 0)));
        return;
    }
    if (view->state() == store::ViewState::Insert && !view->isModified())
        return;
    view->append();
}

void DBGrid::moveUp()
{
    store::TableView* view = openView();
    if (!view)
        return;
    const int row = view->displayCurrentRow();
    if (row > 0)
        setCurrentIndex(m_model->index(row - 1, std::max(m_selectedColumn, 0)));
}

// Ctrl+Tab and Ctrl+Shift+Tab: to the next or previous control of the
// window, as in every control that keeps Tab for itself. What was typed into
// the cell goes into the row first.
void DBGrid::leave(bool forward)
{
    if (QLineEdit* editor = m_delegate->editor()) {
        writeEditor();
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // Past the grid's own Tab, which moves between rows.
    QAbstractScrollArea::focusNextPrevChild(forward);
}

void DBGrid::confirmDelete()
{
    store::TableView* view = openView();
    // A row the view will not delete is not asked about either.
    if (!view || view->displayRowCount() == 0 || !view->mayRemove())
        return;
    QMessageBox question(QMessageBox::Question, QStringLiteral("确认"), QStringLiteral("Delete record?"),
                         QMessageBox::Ok | QMessageBox::Cancel, this);
    if (question.exec() != QMessageBox::Ok)
        return;
    view = openView();
    if (view && view->displayRowCount() > 0)
        view->remove();
}
