// The editing cycle of a view: a new row, an edit of the current one, its
// post or cancel, and deleting a row. What is written goes through the row
// writer; a write that fails leaves the view as it was, with what was typed.

#include "store/views/TableView.h"

#include "store/engine/Connection.h"
#include "store/engine/DataError.h"
#include "store/views/DataSource.h"
#include "store/engine/Transaction.h"

#include <algorithm>
#include <optional>

namespace store {

bool TableView::startInsert(int at)
{
    NewRowValues values;
    if (m_newRowRule) {
        std::optional<NewRowValues> allowed = m_newRowRule();
        if (!allowed)
            return false;
        values = std::move(*allowed);
    }
    std::vector<std::pair<int, Value>> cells;
    for (const auto& [column, value] : values)
        cells.emplace_back(columnIndex(column), value);
    m_edit.startInsert(m_columns.size(), at);
    for (const auto& [column, value] : cells)
        m_edit.setStarting(column, value);
    m_state = ViewState::Insert;
    notify(ViewEvent::DataSet);
    notify(ViewEvent::State);
    return true;
}

bool TableView::insert()
{
    requireOpen();
    settle();
    return startInsert(std::max(m_rows.position(), 0));
}

bool TableView::append()
{
    requireOpen();
    settle();
    return startInsert(m_rows.shownCount());
}

void TableView::edit()
{
    requireOpen();
    if (isEditing())
        return;
    if (m_rows.shownCount() == 0) {
        insert();
        return;
    }
    m_edit.startEdit(currentCells());
    m_state = ViewState::Edit;
    notify(ViewEvent::State);
}

std::vector<Value> TableView::currentCells() const
{
    std::vector<Value> cells;
    cells.reserve(m_columns.size());
    for (int c = 0; c < int(m_columns.size()); ++c)
        cells.push_back(m_rows.cell(m_rows.currentRow(), c));
    return cells;
}

std::optional<TableView::PendingEdit> TableView::pendingEdit()
{
    if (!isEditing())
        return std::nullopt;
    collectPending();
    if (!isModified())
        return std::nullopt;
    const bool newRow = m_state == ViewState::Insert;
    PendingEdit edit{newRow, newRow ? 0 : m_rows.id(m_rows.currentRow()), {}};
    for (const ColumnChange& change : m_edit.changes())
        edit.changes.emplace_back(m_columns[std::size_t(change.column)].name, change);
    return edit;
}

bool TableView::resumeEdit(const PendingEdit& edit)
{
    requireOpen();
    settle();
    if (edit.newRow)
        return resumeNewRow(edit);
    const int row = m_rows.rowOf(edit.id);
    int position = -1;
    for (int p = 0; p < m_rows.shownCount() && position < 0; ++p) {
        if (m_rows.rowAt(p) == row)
            position = p;
    }
    if (row < 0 || position < 0)
        return false;
    moveTo(position, false);
    std::vector<Value> cells = currentCells();
    for (const auto& [column, change] : edit.changes)
        cells[std::size_t(columnIndex(column))] = change.read;
    // The columns not typed into show the file as it is now.
    m_edit.startEdit(cells);
    for (const auto& [column, change] : edit.changes)
        m_edit.set(columnIndex(column), change.written);
    m_state = ViewState::Edit;
    notify(ViewEvent::State);
    notify(ViewEvent::Record);
    return true;
}

// Where the new row is made now decides its starting values (its group):
// those the rule set stay.
bool TableView::resumeNewRow(const PendingEdit& edit)
{
    if (!append())
        return false;
    const std::vector<ColumnChange> starting = m_edit.changes();
    for (const auto& [column, change] : edit.changes) {
        const int c = columnIndex(column);
        if (std::none_of(starting.begin(), starting.end(), [c](const ColumnChange& set) { return set.column == c; }))
            setValue(column, change.written);
    }
    return true;
}

void TableView::collectPending()
{
    for (DataSource* source : std::vector<DataSource*>(m_sources))
        source->updateRecord();
}

void TableView::settle()
{
    if (!isEditing())
        return;
    collectPending();
    if (isModified())
        post();
    else
        cancel();
}

void TableView::endEdit()
{
    m_state = ViewState::Browse;
    m_edit.reset();
}

void TableView::post()
{
    if (!isEditing())
        throw DataError(QStringLiteral("数据表“%1”不在编辑状态，没有可保存的内容").arg(m_table));
    collectPending();
    // A write that fails leaves the view in its state, with the values.
    const bool inserting = m_state == ViewState::Insert;
    const qint64 writesBefore = m_connection->tableWrites(m_table);
    if (inserting) {
        const RowWriter::StoredRow stored = writeNewRow();
        m_rows.addShown(m_edit.insertAt(), stored.id, stored.cells);
    } else if (isModified() && !postEdit()) {
        cancel();
        return;
    }
    countOwnWrite(writesBefore);
    endEdit();
    notify(inserting ? ViewEvent::DataSet : ViewEvent::Record);
    notify(ViewEvent::State);
    if (m_afterPost)
        m_afterPost();
}

bool TableView::postEdit()
{
    const int row = m_rows.currentRow();
    if (m_conflictRule == ConflictRule::LastWriterWins) {
        m_writer->overwrite(m_rows.id(row), m_edit.changes());
        m_rows.replace(row, m_edit.values());
        return true;
    }
    // The other program may store again while the user decides: then the
    // write finds its newer row, and the user is asked about that one.
    for (;;) {
        try {
            m_rows.replace(row, m_writer->update(m_rows.id(row), m_edit.changes()));
            return true;
        } catch (const RowChangedError& changed) {
            if (!resolveConflict(changed.row(), changed.message()))
                return false;
        }
    }
}

bool TableView::resolveConflict(const std::vector<Value>& theirs, const QString& message)
{
    if (!m_conflictQuestion) {
        // The typed values stay; the other program's become the values read.
        m_edit.rebase(theirs);
        takeStoredRow(theirs);
        throw DataError(message);
    }
    // The list and the columns not typed into show the other program's row
    // while the user decides.
    m_edit.takeUnwritten(theirs);
    takeStoredRow(theirs);
    switch (m_conflictQuestion(theirs)) {
    case ConflictAnswer::Overwrite:
        m_edit.rebase(theirs);
        return true;
    case ConflictAnswer::ShowTheirs:
        return false;
    case ConflictAnswer::KeepEditing:
        break;
    }
    throw PostWithheld();
}

void TableView::takeStoredRow(const std::vector<Value>& row)
{
    m_rows.replace(m_rows.currentRow(), row);
    notify(ViewEvent::Record);
}

RowWriter::StoredRow TableView::writeNewRow()
{
    if (!m_beforeNewRowWrite)
        return m_writer->insert(m_edit.changes());
    // Inside a transaction already (a write of several rows), the hook and
    // the write are part of it.
    std::optional<Transaction> transaction = Transaction::unlessOpen(*m_connection);
    m_beforeNewRowWrite();
    const RowWriter::StoredRow stored = m_writer->insert(m_edit.changes());
    if (transaction)
        transaction->commit();
    return stored;
}

void TableView::cancel()
{
    if (!isEditing())
        return;
    const bool inserting = m_state == ViewState::Insert;
    const int insertAt = m_edit.insertAt();
    endEdit();
    if (inserting) {
        m_rows.returnTo(insertAt);
        notify(ViewEvent::DataSet);
    } else {
        notify(ViewEvent::Record);
    }
    notify(ViewEvent::State);
}

bool TableView::mayRemove() const
{
    if (m_state == ViewState::Insert)
        return true;
    return isOpen() && m_rows.shownCount() > 0 && (!m_deleteRule || m_deleteRule());
}

void TableView::remove()
{
    requireOpen();
    if (m_state == ViewState::Insert) {
        cancel();
        return;
    }
    if (m_rows.shownCount() == 0)
        throw DataError(QStringLiteral("数据表“%1”是空的，没有可删除的记录").arg(m_table));
    if (m_deleteRule && !m_deleteRule())
        return;
    const qint64 writesBefore = m_connection->tableWrites(m_table);
    try {
        m_writer->remove(m_rows.id(m_rows.currentRow()), currentCells());
    } catch (const RowChangedError& changed) {
        // A change being typed stays; storing it later still finds the
        // other program's change, and does not overwrite it unasked.
        if (m_state == ViewState::Edit)
            m_edit.takeUnwritten(changed.row());
        takeStoredRow(changed.row());
        throw DataError(changed.message());
    }
    m_rows.removeCurrent();
    countOwnWrite(writesBefore);
    const bool wasEditing = m_state == ViewState::Edit;
    endEdit();
    notify(ViewEvent::DataSet);
    if (wasEditing)
        notify(ViewEvent::State);
}

}  // namespace store
