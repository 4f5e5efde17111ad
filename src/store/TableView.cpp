#include "store/TableView.h"

#include "store/Connection.h"
#include "store/DataError.h"
#include "store/DataSource.h"
#include "store/Sqlite.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>

namespace store {

using sqlite::quoted;

TableView::TableView(Connection& connection, const QString& table) : m_connection(&connection), m_table(table)
{
    connection.attach(this);
}

TableView::~TableView()
{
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

QString TableView::selectList() const
{
    QStringList names;
    for (const ColumnInfo& c : m_columns)
        names << quoted(c.name);
    return names.join(QLatin1String(", "));
}

void TableView::open()
{
    if (isOpen())
        return;
    if (!m_connection)
        throw DataError(QStringLiteral("数据表“%1”没有连接").arg(m_table));
    sqlite3* db = m_connection->handle();

    // The columns the table has, without its key: the key is the row's rowid.
    std::vector<ColumnInfo> columns;
    {
        sqlite::Statement info(db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(m_table)));
        while (info.step()) {
            const QString type = info.column(2).toText().toUpper();
            const bool key = info.column(5).toInteger() == 1 && type == QLatin1String("INTEGER");
            if (!key)
                columns.push_back({info.column(1).toText(),
                                   type.contains(QLatin1String("INT")) || type.contains(QLatin1String("BOOL"))});
        }
    }
    if (columns.empty())
        throw DataError(QStringLiteral("数据文件里没有数据表“%1”").arg(m_table));
    m_filter.resolve(columns);
    m_sort.resolve(columns);
    m_columns = std::move(columns);

    sqlite::Statement select(db, QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                                     .arg(selectList(), quoted(m_table)));
    // Read into locals: a read that fails half-way leaves the view closed
    // and empty, not holding part of the table.
    const int count = int(m_columns.size());
    sqlite3_stmt* stmt = select.handle();
    std::vector<qint64> ids;
    std::vector<std::vector<Value>> data(static_cast<std::size_t>(count));
    // The largest rowid, read from the end of the table's tree at once, is
    // about the number of rows: room for them all, without growing step by step.
    {
        sqlite::Statement last(db, QStringLiteral("SELECT max(rowid) FROM %1").arg(quoted(m_table)));
        const auto expected = std::size_t(std::clamp<qint64>(last.step() ? last.column(0).toInteger() : 0, 0, 10'000'000));
        ids.reserve(expected);
        for (std::vector<Value>& column : data)
            column.reserve(expected);
    }
    while (select.step()) {
        ids.push_back(sqlite3_column_int64(stmt, 0));
        for (int c = 0; c < count; ++c)
            data[std::size_t(c)].push_back(select.column(c + 1));
    }
    m_ids = std::move(ids);
    m_data = std::move(data);
    m_deleted.assign(m_ids.size(), false);

    m_state = ViewState::Browse;
    rebuildVisible();
    m_current = m_visible.empty() ? -1 : 0;
    m_atEnd = m_visible.empty();
    notify(ViewEvent::Active);
}

void TableView::close()
{
    if (!isOpen())
        return;
    m_ids.clear();
    m_data.clear();
    m_deleted.clear();
    m_visible.clear();
    m_buffer.clear();
    m_changed.clear();
    m_modified = false;
    m_insertAt = -1;
    m_current = -1;
    m_atEnd = true;
    m_state = ViewState::Closed;
    notify(ViewEvent::Active);
}

void TableView::rebuildVisible()
{
    m_visible.clear();
    for (int i = 0; i < int(m_ids.size()); ++i) {
        if (!m_deleted[i] && m_filter.accepts(m_data, std::size_t(i)))
            m_visible.push_back(i);
    }
    m_sort.apply(m_visible, m_data);
}

void TableView::setFilter(const QString& text)
{
    if (text == m_filterText)
        return;
    Filter filter = Filter::parse(text);
    if (isOpen()) {
        filter.resolve(m_columns);
        settle();
    }
    m_filter = std::move(filter);
    m_filterText = text;
    if (isOpen()) {
        rebuildVisible();
        m_current = m_visible.empty() ? -1 : 0;
        m_atEnd = m_visible.empty();
        notify(ViewEvent::DataSet);
    }
}

void TableView::setSort(const QString& text)
{
    if (text == m_sortText)
        return;
    SortOrder order = SortOrder::parse(text);
    if (isOpen()) {
        order.resolve(m_columns);
        // A change still pending is stored first, so that it is not lost when
        // its row moves to another place.
        settle();
    }
    m_sort = std::move(order);
    m_sortText = text;
    if (isOpen()) {
        rebuildVisible();
        m_current = m_visible.empty() ? -1 : 0;
        m_atEnd = m_visible.empty();
        notify(ViewEvent::DataSet);
    }
}

void TableView::reapplyFilter()
{
    requireOpen();
    settle();
    const int number = rowNumber();
    rebuildVisible();
    m_current = m_visible.empty() ? -1 : std::clamp(number - 1, 0, int(m_visible.size()) - 1);
    m_atEnd = m_visible.empty();
    notify(ViewEvent::DataSet);
}

int TableView::rowNumber() const
{
    if (m_state == ViewState::Insert || m_current < 0)
        return -1;
    return m_current + 1;
}

void TableView::moveTo(int position, bool forward)
{
    const int size = int(m_visible.size());
    if (size == 0) {
        m_current = -1;
        m_atEnd = true;
    } else {
        m_atEnd = forward && position >= size;
        m_current = std::clamp(position, 0, size - 1);
    }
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
    moveTo(m_current + 1, true);
}

void TableView::prior()
{
    requireOpen();
    settle();
    moveTo(m_current - 1, false);
}

void TableView::moveBy(int rows)
{
    requireOpen();
    if (rows == 0)
        return;
    settle();
    moveTo(m_current + rows, rows > 0);
}

void TableView::goToRow(int rowNumber)
{
    requireOpen();
    if (m_state != ViewState::Insert && rowNumber - 1 == m_current)
        return;
    settle();
    moveTo(rowNumber - 1, false);
}

bool TableView::locate(const QString& column, const Value& wanted)
{
    requireOpen();
    const int index = columnIndex(column);
    const bool numeric = m_columns[index].numeric;
    auto find = [&]() -> int {
        if (wanted.isNull())
            return -1;
        for (int pos = 0; pos < int(m_visible.size()); ++pos) {
            const Value& found = cell(m_visible[pos], index);
            if (!found.isNull() && (numeric ? found.toInteger() == wanted.toInteger() : found.toText() == wanted.toText()))
                return pos;
        }
        return -1;
    };
    if (find() < 0)
        return false;
    if (find() == m_current && !isEditing())
        return true;
    settle();
    const int pos = find();
    if (pos < 0)
        return false;
    moveTo(pos, false);
    return true;
}

void TableView::startEdit(int insertAt)
{
    m_insertAt = insertAt;
    m_buffer.assign(m_columns.size(), Value());
    m_changed.assign(m_columns.size(), false);
    m_modified = false;
    m_state = ViewState::Insert;
    notify(ViewEvent::DataSet);
    notify(ViewEvent::State);
}

void TableView::insert()
{
    requireOpen();
    settle();
    startEdit(std::max(m_current, 0));
}

void TableView::append()
{
    requireOpen();
    settle();
    startEdit(int(m_visible.size()));
}

void TableView::edit()
{
    requireOpen();
    if (isEditing())
        return;
    if (m_visible.empty()) {
        insert();
        return;
    }
    m_buffer.clear();
    for (int c = 0; c < int(m_columns.size()); ++c)
        m_buffer.push_back(cell(m_visible[m_current], c));
    m_changed.assign(m_columns.size(), false);
    m_modified = false;
    m_state = ViewState::Edit;
    notify(ViewEvent::State);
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
    if (m_modified)
        post();
    else
        cancel();
}

void TableView::appendRow(const std::vector<Value>& cells)
{
    for (std::size_t c = 0; c < m_data.size(); ++c)
        m_data[c].push_back(cells[c]);
}

std::vector<Value> TableView::readRow(qint64 id) const
{
    sqlite::Statement select(m_connection->handle(),
                             QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(selectList(), quoted(m_table)));
    select.bind(1, Value(id));
    std::vector<Value> row(m_columns.size());
    if (select.step()) {
        for (int c = 0; c < int(m_columns.size()); ++c)
            row[c] = select.column(c);
    }
    return row;
}

void TableView::post()
{
    if (!isEditing())
        throw DataError(QStringLiteral("数据表“%1”不在编辑状态，没有可保存的内容").arg(m_table));
    collectPending();
    sqlite3* db = m_connection->handle();

    QStringList names, places;
    std::vector<int> written;
    for (int c = 0; c < int(m_columns.size()); ++c) {
        if (m_changed[c]) {
            names << quoted(m_columns[c].name);
            written.push_back(c);
        }
    }

    if (m_state == ViewState::Insert) {
        QString sql;
        if (written.empty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_table));
        } else {
            for (std::size_t i = 0; i < written.size(); ++i)
                places << QStringLiteral("?%1").arg(i + 1);
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoted(m_table), names.join(QLatin1String(", ")), places.join(QLatin1String(", ")));
        }
        sqlite::Statement insert(db, sql);
        for (std::size_t i = 0; i < written.size(); ++i)
            insert.bind(int(i) + 1, m_buffer[written[i]]);
        insert.step();
        const qint64 id = sqlite3_last_insert_rowid(db);
        // Read the row back, so that the view shows what the table filled in.
        m_ids.push_back(id);
        appendRow(readRow(id));
        m_deleted.push_back(false);
        m_visible.insert(m_visible.begin() + m_insertAt, int(m_ids.size()) - 1);
        m_current = m_insertAt;
        m_atEnd = false;
    } else if (m_modified) {
        QStringList sets;
        for (std::size_t i = 0; i < written.size(); ++i)
            sets << QStringLiteral("%1 = ?%2").arg(names[int(i)]).arg(i + 1);
        sqlite::Statement update(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                         .arg(quoted(m_table), sets.join(QLatin1String(", ")))
                                         .arg(written.size() + 1));
        for (std::size_t i = 0; i < written.size(); ++i)
            update.bind(int(i) + 1, m_buffer[written[i]]);
        const int row = m_visible[m_current];
        update.bind(int(written.size()) + 1, Value(m_ids[row]));
        update.step();
        if (update.changes() == 0)
            throw DataError(QStringLiteral("这条记录已不在数据文件里（可能被另一个程序删除了），无法保存"));
        for (std::size_t c = 0; c < m_data.size(); ++c)
            m_data[c][std::size_t(row)] = m_buffer[c];
    }

    const bool inserted = m_state == ViewState::Insert;
    m_state = ViewState::Browse;
    m_buffer.clear();
    m_changed.clear();
    m_modified = false;
    m_insertAt = -1;
    notify(inserted ? ViewEvent::DataSet : ViewEvent::Record);
    notify(ViewEvent::State);
    if (m_afterPost)
        m_afterPost();
}

void TableView::cancel()
{
    if (!isEditing())
        return;
    const bool inserting = m_state == ViewState::Insert;
    const int insertAt = m_insertAt;
    m_state = ViewState::Browse;
    m_buffer.clear();
    m_changed.clear();
    m_modified = false;
    m_insertAt = -1;
    if (inserting) {
        m_current = m_visible.empty() ? -1 : std::min(insertAt, int(m_visible.size()) - 1);
        notify(ViewEvent::DataSet);
    } else {
        notify(ViewEvent::Record);
    }
    notify(ViewEvent::State);
}

void TableView::remove()
{
    requireOpen();
    if (m_state == ViewState::Insert) {
        cancel();
        return;
    }
    if (m_visible.empty())
        throw DataError(QStringLiteral("数据表“%1”是空的，没有可删除的记录").arg(m_table));
    const int row = m_visible[m_current];
    sqlite::Statement del(m_connection->handle(),
                          QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoted(m_table)));
    del.bind(1, Value(m_ids[row]));
    del.step();

    m_deleted[row] = true;
    m_visible.erase(m_visible.begin() + m_current);
    m_current = m_visible.empty() ? -1 : std::min(m_current, int(m_visible.size()) - 1);
    m_atEnd = m_visible.empty();
    const bool wasEditing = m_state == ViewState::Edit;
    m_state = ViewState::Browse;
    m_buffer.clear();
    m_changed.clear();
    m_modified = false;
    notify(ViewEvent::DataSet);
    if (wasEditing)
        notify(ViewEvent::State);
}

int TableView::columnIndex(const QString& column) const
{
    requireOpen();
    for (int c = 0; c < int(m_columns.size()); ++c) {
        if (m_columns[c].name.compare(column, Qt::CaseInsensitive) == 0)
            return c;
    }
    throw DataError(QStringLiteral("数据表“%1”里没有字段“%2”").arg(m_table, column));
}

Value TableView::value(const QString& column) const
{
    const int c = columnIndex(column);
    if (isEditing())
        return m_buffer[c];
    if (m_current < 0)
        return {};
    return cell(m_visible[m_current], c);
}

void TableView::setValue(const QString& column, const Value& value)
{
    const int c = columnIndex(column);
    if (!isEditing())
        throw DataError(QStringLiteral("数据表“%1”不在编辑状态，不能修改字段“%2”").arg(m_table, column));
    m_buffer[c] = value;
    m_changed[c] = true;
    m_modified = true;
    notify(ViewEvent::Record, m_columns[c].name);
}

int TableView::displayRowCount() const
{
    return int(m_visible.size()) + (m_state == ViewState::Insert ? 1 : 0);
}

int TableView::displayCurrentRow() const
{
    return m_state == ViewState::Insert ? m_insertAt : m_current;
}

Value TableView::displayValue(int displayRow, int columnIndex) const
{
    if (m_state == ViewState::Insert) {
        if (displayRow == m_insertAt)
            return m_buffer[columnIndex];
        if (displayRow > m_insertAt)
            --displayRow;
    }
    if (displayRow < 0 || displayRow >= int(m_visible.size()))
        return {};
    if (m_state == ViewState::Edit && displayRow == m_current)
        return m_buffer[columnIndex];
    return cell(m_visible[displayRow], columnIndex);
}

}  // namespace store
