/*
 * Builds the filter texts for listing a group and searching its entries. It also marks a group's
 * matching entries with two UPDATE statements in one transaction, then has the entries view read
 * the table again.
 */
#include "store/EntrySearch.h"

#include "store/DataError.h"
#include "store/Filter.h"
#include "store/Query.h"
#include "store/Schema.h"
#include "store/Sqlite.h"
#include "store/TableView.h"
#include "store/Transaction.h"

namespace store::entrysearch {

namespace column = schema::entries;

QString groupFilter(qint64 group)
{
    // The id goes in as a quoted number: group 3 gives the group column followed by ='3'.
    return column::kGroup + QStringLiteral("='%1'").arg(group);
}

QString containsFilter(const QString& field, const QString& text)
{
    return field + QStringLiteral(" like %") + likeLiteral(text) + QLatin1Char('%');
}

QString titleOrTextContainsFilter(const QString& text)
{
    return containsFilter(column::kTitle, text) + QStringLiteral(" or ") + containsFilter(column::kText, text);
}

QString markFilter()
{
    return column::kMark + QStringLiteral("=true");
}

void markMatches(Query& query, TableView& entries, qint64 group, const QString& text)
{
    if (!entries.connection())
        throw DataError(QStringLiteral("没有连接到数据文件"));
    // A change pending in the view is stored before the statements run, so the reopen below cannot
    // lose it.
    entries.settle();
    const QString table = sqlite::quoted(schema::kEntriesTable);
    const QString mark = sqlite::quoted(column::kMark);
    query.setConnection(entries.connection());
    {
        Transaction transaction(*entries.connection());
        // Every old mark is cleared first, so only this search's matches stay marked.
        query.setText(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %2 = 1").arg(table, mark));
        query.execute();
        query.setText(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3 = ?1 AND (%4 LIKE ?2 ESCAPE '\\' OR %5 LIKE ?2 "
                                     "ESCAPE '\\')")
                          .arg(table, mark, sqlite::quoted(column::kGroup), sqlite::quoted(column::kTitle),
                               sqlite::quoted(column::kText)));
        // The group binds to ?1, and the contains pattern to ?2, which both LIKEs share with
        // backslash as their escape.
        query.execute({group, sqlContainsPattern(text)});
        transaction.commit();
    }
    // The view is static: it shows the statements' marks once read again.
    entries.close();
    // Close and open make the view start again from its first row.
    entries.open();
}

}  // namespace store::entrysearch
