/*
 * Holds one table's rows in memory for browsing, editing and inserting, and sends each finished
 * change to the file through a RowWriter built when the view opens. The state goes from Closed to
 * Browse on open, from Browse to Edit or Insert on edit, insert or append, and back to Browse
 * through endEdit after a post, cancel or remove. Before the view moves to another row or takes a
 * new filter or sort, settle() gathers values still held in bound DataSources and then posts or
 * drops the pending change. After each of its own writes, countOwnWrite keeps m_readStamp current,
 * so takeWrittenCells can tell whether the held rows still match the file.
 */
#include "store/TableView.h"

#include "store/Connection.h"
#include "store/DataError.h"
#include "store/DataSource.h"
#include "store/TableReader.h"
#include "store/Transaction.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <type_traits>

namespace store {

TableView::TableView(Connection& connection, const QString& table) : m_connection(&connection), m_table(table)
{
    // Paired with the detach in the destructor, which runs only while m_connection is still set.
    connection.attach(this);
}

TableView::~TableView()
{
    // Loops over a copy, so a source that detaches itself inside setView(nullptr) does not break
    // the loop over m_sources.
    for (DataSource* source : std::vector<DataSource*>(m_sources))
        source->setView(nullptr);
    if (m_connection)
        m_connection->detach(this);
}

void TableView::attach(DataSource* source)
{
    m_sources.push_back(source);
}

void TableView::detach(DataSource* source)
{
    // Erase-remove drops every entry for the source; detaching a source that was never attached
    // changes nothing.
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

void TableView::notify(ViewEvent event, const QString& column)
{
    // A copy again: a source's handler may attach or detach sources while the event is being
    // passed on.
    for (DataSource* source : std::vector<DataSource*>(m_sources))
        source->notify(event, column);
}

void TableView::requireOpen() const
{
    if (m_state == ViewState::Closed)
        throw DataError(QStringLiteral("数据表“%1”没有打开").arg(m_table));
}

void TableView::open()
{
    if (isOpen())
        return;
    if (!m_connection)
        throw DataError(QStringLiteral("数据表“%1”没有连接").arg(m_table));
    // Throws DataError when the table is missing, before anything held changes, so the view stays
    // closed.
    std::vector<ColumnInfo> columns = readColumns(*m_connection, m_table);
    m_filter.resolve(columns);
    m_sort.resolve(columns);
    // Taken before the read: a change that lands between the two makes the
    // view read again later rather than miss it.
    m_readStamp = m_connection->stamp(m_table);
    // A read that fails half-way leaves the view closed and empty, not
    // holding part of the table.
    readRows(*m_connection, m_table, columns, m_rows, m_readProgress);
    // Stored only after readRows returns, so a read that throws leaves the columns and the writer
    // as they were.
    m_columns = std::move(columns);
    m_writer.emplace(*m_connection, m_table, m_columns);

    m_state = ViewState::Browse;
    // Filter and sort were resolved against these columns above; moveTo(0) makes the first shown
    // row current.
    m_rows.applyOrder(m_filter, m_sort);
    m_rows.moveTo(0);
    notify(ViewEvent::Active);
}

void TableView::close()
{
    if (!isOpen())
        return;
    // The filter and sort texts and rules are kept for the next open.
    m_rows.clear();
    m_edit.reset();
    m_writer.reset();
    m_state = ViewState::Closed;
    notify(ViewEvent::Active);
}

template <class Rule>
void TableView::takeRule(const QString& text, QString& heldText, Rule& held)
{
    if (text == heldText)
        return;
    // The new rule is parsed and, when the view is open, resolved before settle() runs and before
    // the held rule or text changes.
    Rule rule = Rule::parse(text);
    if (isOpen()) {
        rule.resolve(m_columns);
        // A change still pending is stored first, so that it is not lost when
        // its row leaves the view or moves to another place.
        settle();
    }
    // A filter that only adds conditions to the one in force (a search
    // inside the listed group) looks at the listed rows alone.
    // Those rows pass the conditions already in force: only the added ones
    // are tested.
    std::optional<Filter> added;
    // Only a Filter can narrow; for a SortOrder this branch drops out at compile time. The listed
    // rows must already be ordered.
    if constexpr (std::is_same_v<Rule, Filter>) {
        if (isOpen() && m_rows.ordered() && rule.narrows(m_filter))
            added = rule.beyond(m_filter);
    }
    held = std::move(rule);
    heldText = text;
    if (isOpen()) {
        // narrow tests only the added conditions on the shown rows; otherwise all held rows are
        // filtered and sorted again.
        if (added)
            m_rows.narrow(*added);
        else
            m_rows.applyOrder(m_filter, m_sort);
        m_rows.moveTo(0);
        notify(ViewEvent::DataSet);
    }
}

void TableView::setFilter(const QString& text)
{
    takeRule(text, m_filterText, m_filter);
}

void TableView::setSort(const QString& text)
{
    takeRule(text, m_sortText, m_sort);
}

void TableView::reapplyFilter()
{
    requireOpen();
    settle();
    // Kept as a row number so the same place is shown again: row 5 gives position 4; -1 (no row)
    // gives position 0.
    const int number = rowNumber();
    m_rows.applyOrder(m_filter, m_sort);
    m_rows.moveTo(std::max(number - 1, 0));
    notify(ViewEvent::DataSet);
}

void TableView::takeWrittenCells(const FileStamp& before, const FileStamp& after, const QString& column,
                                 const std::vector<std::pair<qint64, Value>>& cells)
{
    // The cells are taken in place only when the view is open, has no pending edit, was read at
    // `before`, and takeCells finds every row; the stamp then moves to `after`.
    if (isOpen() && !isEditing() && m_readStamp == before && m_rows.takeCells(columnIndex(column), cells)) {
        m_readStamp = after;
        m_rows.applyOrder(m_filter, m_sort);
        m_rows.moveTo(0);
        notify(ViewEvent::DataSet);
        return;
    }
    // Any other case reads the whole table again. This drops a pending edit, and it also opens a
    // view that was closed.
    close();
    open();
}

void TableView::countOwnWrite(qint64 tableWritesBefore)
{
    // Equal counts mean no other write reached the table since the read, so the stamp moves on to
    // include this one. For example, writes 7 before and 8 after gives a stamp of 8. A stamp
    // already behind stays behind, so a later check reads the table again.
    if (m_readStamp.tableWrites == tableWritesBefore)
        m_readStamp.tableWrites = m_connection->tableWrites(m_table);
}

int TableView::rowNumber() const
{
    if (m_state == ViewState::Insert || m_rows.position() < 0)
        return -1;
    return m_rows.position() + 1;
}

void TableView::moveTo(int position, bool forward)
{
    // `forward` tells ViewRows whether a move past the last row counts as reaching the end
    // (atEnd).
    m_rows.moveTo(position, forward);
    notify(ViewEvent::Scroll);
}

void TableView::first()
{
    requireOpen();
    settle();
    moveTo(0, false);
}

void TableView::next()
{
    requireOpen();
    settle();
    moveTo(m_rows.position() + 1, true);
}

void TableView::prior()
{
    requireOpen();
    settle();
    moveTo(m_rows.position() - 1, false);
}

void TableView::moveBy(int rows)
{
    requireOpen();
    if (rows == 0)
        return;
    settle();
    // Any count, also -2^31 from an empty view, stops at the first or last row.
    const qint64 target = qint64(m_rows.position()) + rows;
    moveTo(int(std::clamp<qint64>(target, -1, std::numeric_limits<int>::max())), rows > 0);
}

void TableView::goToRow(int rowNumber)
{
    requireOpen();
    // The current row, outside an insert, returns early: no settle and no Scroll event.
    if (m_state != ViewState::Insert && rowNumber - 1 == m_rows.position())
        return;
    settle();
    moveTo(rowNumber - 1, false);
}

bool TableView::locate(const QString& column, const Value& wanted)
{
    requireOpen();
    const int index = columnIndex(column);
    const bool numeric = m_columns[std::size_t(index)].numeric;
    // Searched once before settle(), so that a missing value does not post a pending change.
    const int found = m_rows.find(index, wanted, numeric);
    if (found < 0)
        return false;
    // The row is already current and nothing is pending, so it returns true without a Scroll
    // event.
    if (found == m_rows.position() && !isEditing())
        return true;
    // Storing the pending change may move the row, or take it out of the view.
    settle();
    const int position = m_rows.find(index, wanted, numeric);
    if (position < 0)
        return false;
    moveTo(position, false);
    return true;
}

bool TableView::startInsert(int at)
{
    NewRowValues values;
    if (m_newRowRule) {
        // The rule can veto the new row; it returns false and the state stays as it was.
        std::optional<NewRowValues> allowed = m_newRowRule();
        if (!allowed)
            return false;
        values = std::move(*allowed);
    }
    std::vector<std::pair<int, Value>> cells;
    // Column names are turned into indices before the edit starts, so an unknown name throws
    // DataError from columnIndex while the state is unchanged.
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
    // An empty view has position -1; the new row then goes in at 0.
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
    // With no row to edit, an empty view starts an insert instead.
    if (m_rows.shownCount() == 0) {
        insert();
        return;
    }
    m_edit.startEdit(currentCells());
    m_state = ViewState::Edit;
    notify(ViewEvent::State);
}

// Needs a current row. Used for the starting values of an edit and for the cells handed to the
// writer on remove.
std::vector<Value> TableView::currentCells() const
{
    std::vector<Value> cells;
    cells.reserve(m_columns.size());
    for (int c = 0; c < int(m_columns.size()); ++c)
        cells.push_back(m_rows.cell(m_rows.currentRow(), c));
    return cells;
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
    // Collected first, so that values still typed in bound controls count toward isModified().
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
        // The stored row comes back with the table's defaults filled in, and it takes the new
        // row's place among the shown rows.
        m_rows.addShown(m_edit.insertAt(), stored.id, stored.cells);
    } else if (isModified()) {
        postEdit();
    }
    countOwnWrite(writesBefore);
    endEdit();
    notify(inserting ? ViewEvent::DataSet : ViewEvent::Record);
    notify(ViewEvent::State);
    if (m_afterPost)
        m_afterPost();
}

void TableView::postEdit()
{
    const int row = m_rows.currentRow();
    // LastWriterWins writes without comparing and shows the typed values. Otherwise update returns
    // the row as stored, and that is what the view shows.
    if (m_conflictRule == ConflictRule::LastWriterWins) {
        m_writer->overwrite(m_rows.id(row), m_edit.changes());
        m_rows.replace(row, m_edit.values());
        return;
    }
    try {
        m_rows.replace(row, m_writer->update(m_rows.id(row), m_edit.changes()));
    } catch (const RowChangedError& changed) {
        // The typed values stay; the other program's become the values read.
        m_edit.rebase(changed.row());
        takeStoredRow(changed.row());
        throw DataError(changed.message());
    }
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
    std::optional<Transaction> transaction;
    // A nonzero autocommit means no transaction is open. One is then opened, so the hook and the
    // insert commit together; commit is reached only when both return.
    if (sqlite3_get_autocommit(m_connection->handle()))
        transaction.emplace(*m_connection);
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
    // Read before endEdit resets the buffer. returnTo then puts the current row back where the
    // insert started.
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
    // In the insert state, remove only cancels, so it is always allowed.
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
        // The cells as read go with the id. The row leaves the view only after this write returns.
        m_writer->remove(m_rows.id(m_rows.currentRow()), currentCells());
    } catch (const RowChangedError& changed) {
        // A change being typed stays, against the row as it is now.
        if (m_state == ViewState::Edit)
            m_edit.rebase(changed.row());
        takeStoredRow(changed.row());
        throw DataError(changed.message());
    }
    m_rows.removeCurrent();
    countOwnWrite(writesBefore);
    // Read before endEdit turns the state back to Browse; only an edit that was ended needs the
    // State event.
    const bool wasEditing = m_state == ViewState::Edit;
    endEdit();
    notify(ViewEvent::DataSet);
    if (wasEditing)
        notify(ViewEvent::State);
}

int TableView::columnIndex(const QString& column) const
{
    requireOpen();
    for (int c = 0; c < int(m_columns.size()); ++c) {
        // The first name that matches, ignoring case. requireOpen makes a closed view throw
        // instead.
        if (m_columns[std::size_t(c)].name.compare(column, Qt::CaseInsensitive) == 0)
            return c;
    }
    throw DataError(QStringLiteral("数据表“%1”里没有字段“%2”").arg(m_table, column));
}

Value TableView::value(const QString& column) const
{
    const int c = columnIndex(column);
    // During an edit or insert the buffer's values are read; a view with no current row gives an
    // empty Value.
    if (isEditing())
        return m_edit.value(c);
    if (m_rows.position() < 0)
        return {};
    return m_rows.cell(m_rows.currentRow(), c);
}

void TableView::setValue(const QString& column, const Value& value)
{
    const int c = columnIndex(column);
    if (!isEditing())
        throw DataError(QStringLiteral("数据表“%1”不在编辑状态，不能修改字段“%2”").arg(m_table, column));
    m_edit.set(c, value);
    notify(ViewEvent::Record, m_columns[std::size_t(c)].name);
}

int TableView::displayRowCount() const
{
    return m_rows.shownCount() + (m_state == ViewState::Insert ? 1 : 0);
}

int TableView::displayCurrentRow() const
{
    // In an insert the new row's place is current, even on an empty view, where it is 0.
    return m_state == ViewState::Insert ? m_edit.insertAt() : m_rows.position();
}

Value TableView::displayValue(int displayRow, int columnIndex) const
{
    if (m_state == ViewState::Insert) {
        if (displayRow == m_edit.insertAt())
            return m_edit.value(columnIndex);
        // Rows after the new one are shifted by one. With insertAt 2, display row 2 is the buffer
        // and display row 3 is shown row 2.
        if (displayRow > m_edit.insertAt())
            --displayRow;
    }
    if (displayRow < 0 || displayRow >= m_rows.shownCount())
        return {};
    // The row being edited shows its typed values, not the stored ones.
    if (m_state == ViewState::Edit && displayRow == m_rows.position())
        return m_edit.value(columnIndex);
    return m_rows.cell(m_rows.rowAt(displayRow), columnIndex);
}

}  // namespace store
