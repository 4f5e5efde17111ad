#include "store/notebook/EntrySearch.h"

#include "store/engine/Connection.h"
#include "store/engine/DataError.h"
#include "store/views/Filter.h"
#include "store/engine/Query.h"
#include "store/notebook/Schema.h"
#include "store/engine/Sqlite.h"
#include "store/views/TableView.h"
#include "store/engine/Transaction.h"

namespace store::entrysearch {

namespace column = schema::entries;

QString groupFilter(qint64 group)
{
    return column::kGroup + QStringLiteral("='%1'").arg(group);
}

QStringList fieldNames()
{
    return {column::kTitle, column::kText, QStringLiteral("综合")};
}

Field fieldNamed(const QString& name)
{
    if (name == column::kTitle)
        return Field::Title;
    if (name == column::kText)
        return Field::Text;
    return Field::Both;
}

QString containsFilter(const QString& column, const QString& text)
{
    return column + QStringLiteral(" like %") + likeLiteral(text) + QLatin1Char('%');
}

QString titleOrTextContainsFilter(const QString& text)
{
    return containsFilter(column::kTitle, text) + QStringLiteral(" or ") + containsFilter(column::kText, text);
}

QString markFilter()
{
    return column::kMark + QStringLiteral("=true");
}

QString searchFilter(std::optional<qint64> group, Field field, const QString& text)
{
    const QString searched = field == Field::Title ? column::kTitle : column::kText;
    if (group) {
        if (field == Field::Both)
            return markFilter();
        return groupFilter(*group) + QStringLiteral(" and ") + containsFilter(searched, text);
    }
    if (field == Field::Both)
        return titleOrTextContainsFilter(text);
    return containsFilter(searched, text);
}

namespace {

// The rows now marked, through the index of the marks: as many as there are
// marks, however large the table.
std::vector<std::pair<qint64, Value>> markedRows(Connection& connection)
{
    sqlite::Statement select(connection.handle(), QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %1 = 1")
                                                      .arg(sqlite::quoted(column::kMark),
                                                           sqlite::quoted(schema::kEntriesTable)));
    std::vector<std::pair<qint64, Value>> rows;
    while (select.step())
        rows.emplace_back(select.columnInteger(0), select.column(1));
    return rows;
}

// The marks the statements would leave, made on the rows the view holds
// when the file cannot take them (read-only, damaged, a full disk): the view
// shows them as if it had read them, and the file keeps its own.
void markInMemory(TableView& entries, qint64 group, const QString& text)
{
    std::vector<std::pair<qint64, Value>> cells;
    for (const qint64 id : entries.heldRowsPassing({markFilter()}))
        cells.emplace_back(id, qint64(0));
    for (const qint64 id : entries.heldRowsPassing({groupFilter(group), titleOrTextContainsFilter(text)}))
        cells.emplace_back(id, qint64(1));
    if (!entries.showCells(column::kMark, cells))
        throw DataError(QStringLiteral("搜索的结果没能显示出来"));
}

}  // namespace

void markMatches(TableView& entries, qint64 group, const QString& text)
{
    Connection* connection = entries.connection();
    if (!connection)
        throw DataError(QStringLiteral("没有连接到数据文件"));
    entries.settle();
    if (connection->isReadOnly()) {
        markInMemory(entries, group, text);
        return;
    }
    const QString table = sqlite::quoted(schema::kEntriesTable);
    const QString mark = sqlite::quoted(column::kMark);
    Query query;
    query.setConnection(connection);
    // The marks cleared and the marks set, in this order: what the view has
    // to change of what it holds.
    std::vector<std::pair<qint64, Value>> written;
    FileStamp before, after;
    try {
        Transaction transaction(*connection);
        before = connection->stamp(schema::kEntriesTable);
        written = markedRows(*connection);
        for (auto& [id, value] : written)
            value = qint64(0);
        // The marks end as clearing every mark and marking every match would
        // leave them; a mark that stays as it is is not written, so that
        // renewing the marks after a save writes nothing when they are the same.
        const QString matches = QStringLiteral("%1 = ?1 AND (%2 LIKE ?2 ESCAPE '\\' OR %3 LIKE ?2 ESCAPE '\\')")
                                    .arg(sqlite::quoted(column::kGroup), sqlite::quoted(column::kTitle),
                                         sqlite::quoted(column::kText));
        const std::vector<Value> parameters{group, sqlContainsPattern(text)};
        query.setText(
            QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %2 = 1 AND NOT coalesce(%3, 0)").arg(table, mark, matches));
        query.execute(parameters);
        query.setText(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3 AND %2 IS NOT 1").arg(table, mark, matches));
        query.execute(parameters);
        const std::vector<std::pair<qint64, Value>> marked = markedRows(*connection);
        written.insert(written.end(), marked.begin(), marked.end());
        after = connection->stamp(schema::kEntriesTable);
        transaction.commit();
    } catch (const FileNotWritable&) {
        // Nothing was written: the search needs no write to find its rows.
        markInMemory(entries, group, text);
        return;
    }
    // The view is static: it shows the statements' marks once it takes them,
    // or once it has read the table again when the file changed otherwise.
    entries.takeWrittenCells(before, after, column::kMark, written);
}

void renewMarks(TableView& entries, qint64 group, const QString& text)
{
    if (entries.filter() != markFilter())
        return;
    const int offset = entries.rowNumber() - 1;
    // Taking the marks keeps the view's sort; the row number is brought back.
    markMatches(entries, group, text);
    entries.first();
    entries.moveBy(offset);
}

}  // namespace store::entrysearch
