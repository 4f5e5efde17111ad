/*
 * Keeps one table's rows in memory for a view. open() takes rows the connect read ahead or reads
 * the table, ties the filter and sort to its columns, records the file stamp those rows stand for
 * and builds the writer. Each move, or a change of filter or sort, settles the pending edit before
 * it repositions and tells the attached data sources through notify(). Cells written by this
 * connection's statements are taken in place only while the stamp still matches; otherwise the
 * view closes and reads again.
 */
#include "store/views/TableView.h"

#include "store/engine/Connection.h"
#include "store/engine/DataError.h"
#include "store/views/DataSource.h"
#include "store/views/TableReadAhead.h"
#include "store/views/TableReader.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace store {

TableView::TableView(Connection& connection, const QString& table) : m_connection(&connection), m_table(table)
{
    // Registering lets connectionClosing() and connectionGone() reach the view; the destructor
    // unregisters only while the connection is still there.
    connection.addListener(this);
}

TableView::~TableView()
{
    // A copy is walked so the loop stays valid if a source changes m_sources while being told.
    for (DataSource* source : std::vector<DataSource*>(m_sources))
        source->setView(nullptr);
    // Null after connectionGone(), when there is nothing left to unregister from.
    if (m_connection)
        m_connection->removeListener(this);
}

void TableView::attach(DataSource* source)
{
    m_sources.push_back(source);
}

void TableView::detach(DataSource* source)
{
    // Erase-remove drops every entry equal to source: one attached twice goes entirely, and one
    // never attached changes nothing.
    m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

void TableView::notify(ViewEvent event, const QString& column)
{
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
    // The rows the connect read ahead, when it did. A read that fails
    // half-way leaves the view closed and empty, not holding part of the
    // table. Rows on a damaged page are left out; the connection hears of
    // them and stores nothing more.
    std::optional<TableRead> ahead = TableReadAhead::take(*m_connection, m_table);
    // When this read throws, nothing below has run, so the view stays Closed.
    TableRead read = ahead ? std::move(*ahead) : readTable(*m_connection, m_table, m_readProgress);
    m_filter.resolve(read.columns);
    m_sort.resolve(read.columns);
    // takeWrittenCells() and countOwnWrite() compare against this stamp.
    m_readStamp = read.stamp;
    m_rows = std::move(read.rows);
    m_connection->noteUnreadableRows(m_table, read.unreadable);
    m_columns = std::move(read.columns);
    m_writer.emplace(*m_connection, m_table, m_columns);

    // The state is Browse before the first notify, so sources already see an open view.
    m_state = ViewState::Browse;
    m_rows.applyOrder(m_filter, m_sort);
    m_rows.moveTo(0);
    notify(ViewEvent::Active);
}

void TableView::close()
{
    if (!isOpen())
        return;
    m_rows.clear();
    m_edit.reset();
    m_writer.reset();
    m_state = ViewState::Closed;
    notify(ViewEvent::Active);
}

template <class Rule>
void TableView::takeRule(const QString& text, QString& heldText, Rule& held)
{
    // Even after the held rows change, the same text re-applies nothing; reapplyFilter() does
    // that.
    if (text == heldText)
        return;
    Rule rule = Rule::parse(text);
    // On a closed view the rule is only parsed; open() ties it to the columns later.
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
    if constexpr (std::is_same_v<Rule, Filter>) {
        // Narrowing needs rows already in an applied order and a filter that only adds to
        // m_filter; anything else orders every held row again.
        if (isOpen() && m_rows.ordered() && rule.narrows(m_filter))
            added = rule.beyond(m_filter);
    }
    // Stored before the rows are touched, since applyOrder() reads m_filter and m_sort, one of
    // which `held` refers to.
    held = std::move(rule);
    heldText = text;
    if (isOpen()) {
        if (added)
            m_rows.narrow(*added);
        else
            m_rows.applyOrder(m_filter, m_sort);
        // Both paths restart from the first row.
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
    // 1-based number, or -1; e.g. number 5 puts the view back at position 4, and -1 or 0 at
    // position 0.
    const int number = rowNumber();
    m_rows.applyOrder(m_filter, m_sort);
    m_rows.moveTo(std::max(number - 1, 0));
    notify(ViewEvent::DataSet);
}

void TableView::takeWrittenCells(const FileStamp& before, const FileStamp& after, const QString& column,
                                 const std::vector<std::pair<qint64, Value>>& cells)
{
    // Cells are taken in place only when nothing but these statements changed the file since the
    // view read it; the stamp then moves on to `after`.
    if (m_readStamp == before && showCells(column, cells)) {
        m_readStamp = after;
        return;
    }
    // The fallback read drops any pending change, since close() clears the edit.
    close();
    open();
}

bool TableView::showCells(const QString& column, const std::vector<std::pair<qint64, Value>>& cells)
{
    // While editing, the cells are refused so the row being typed is not overwritten underneath.
    if (!isOpen() || isEditing() || !m_rows.takeCells(columnIndex(column), cells))
        return false;
    m_rows.applyOrder(m_filter, m_sort);
    m_rows.moveTo(0);
    notify(ViewEvent::DataSet);
    return true;
}

std::vector<qint64> TableView::heldRowsPassing(const QStringList& filters) const
{
    requireOpen();
    std::vector<Filter> parsed;
    for (const QString& text : filters) {
        // Each text is parsed and tied to the columns before any row is tested.
        parsed.push_back(Filter::parse(text));
        parsed.back().resolve(m_columns);
    }
    return m_rows.idsPassing(parsed);
}

std::optional<Value> TableView::heldValue(qint64 id, const QString& column) const
{
    // columnIndex() throws for a closed view or unknown column before the row is looked up.
    const int c = columnIndex(column);
    const int row = m_rows.rowOf(id);
    if (row < 0)
        return std::nullopt;
    return m_rows.cell(row, c);
}

void TableView::countOwnWrite(qint64 tableWritesBefore)
{
    // The write is counted only when the stamp was current before it; a stale stamp stays stale so
    // a change by others is still seen.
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
    // Staying on the same row returns without settling, so the pending edit goes on.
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
    const int found = m_rows.find(index, wanted, numeric);
    if (found < 0)
        return false;
    // The current row, found while browsing, needs no settle and no move.
    if (found == m_rows.position() && !isEditing())
        return true;
    // Storing the pending change may move the row, or take it out of the view.
    settle();
    // Searched again because settling may reorder or drop rows.
    const int position = m_rows.find(index, wanted, numeric);
    if (position < 0)
        return false;
    moveTo(position, false);
    return true;
}

bool TableView::locateRow(qint64 id)
{
    requireOpen();
    settle();
    const int row = m_rows.rowOf(id);
    // Scans the shown positions for the held row index; a rowid not held (-1) skips the loop.
    for (int position = 0; row >= 0 && position < m_rows.shownCount(); ++position) {
        if (m_rows.rowAt(position) == row) {
            moveTo(position, false);
            return true;
        }
    }
    return false;
}

int TableView::columnIndex(const QString& column) const
{
    requireOpen();
    const int c = findColumn(m_columns, column);
    if (c >= 0)
        return c;
    throw DataError(QStringLiteral("数据表“%1”里没有字段“%2”").arg(m_table, column));
}

Value TableView::value(const QString& column) const
{
    const int c = columnIndex(column);
    // While editing, the typed value is read, also for a new row.
    if (isEditing())
        return m_edit.value(c);
    if (m_rows.position() < 0)
        return {};
    return m_rows.cell(m_rows.currentRow(), c);
}

void TableView::setValue(const QString& column, const Value& value)
{
    const int c = columnIndex(column);
    // Setting a value never starts an edit; edit(), insert() or append() must come first.
    if (!isEditing())
        throw DataError(QStringLiteral("数据表“%1”不在编辑状态，不能修改字段“%2”").arg(m_table, column));
    m_edit.set(c, value);
    notify(ViewEvent::Record, m_columns[std::size_t(c)].name);
}

int TableView::displayRowCount() const
{
    // During an insert the new row counts as one extra display row.
    return m_rows.shownCount() + (m_state == ViewState::Insert ? 1 : 0);
}

int TableView::displayCurrentRow() const
{
    return m_state == ViewState::Insert ? m_edit.insertAt() : m_rows.position();
}

Value TableView::displayValue(int displayRow, int columnIndex) const
{
    if (m_state == ViewState::Insert) {
        if (displayRow == m_edit.insertAt())
            return m_edit.value(columnIndex);
        // Rows after the new row shift down one: with insertAt 2, display row 3 reads shown
        // position 2.
        if (displayRow > m_edit.insertAt())
            --displayRow;
    }
    if (displayRow < 0 || displayRow >= m_rows.shownCount())
        return {};
    // The row being edited shows its typed values, not the held ones.
    if (m_state == ViewState::Edit && displayRow == m_rows.position())
        return m_edit.value(columnIndex);
    return m_rows.cell(m_rows.rowAt(displayRow), columnIndex);
}

}  // namespace store
