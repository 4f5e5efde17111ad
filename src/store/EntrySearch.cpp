#include "store/EntrySearch.h"

#include "store/Filter.h"
#include "store/Query.h"

namespace store::entrysearch {

QString groupFilter(qint64 group)
{
    return QStringLiteral("分组='%1'").arg(group);
}

QString containsFilter(const QString& field, const QString& text)
{
    return field + QStringLiteral(" like %") + likeLiteral(text) + QLatin1Char('%');
}

QString titleOrTextContainsFilter(const QString& text)
{
    return containsFilter(QStringLiteral("标题"), text) + QStringLiteral(" or ")
         + containsFilter(QStringLiteral("内容"), text);
}

QString markFilter()
{
    return QStringLiteral("筛选=true");
}

void markMatches(Query& query, Connection& connection, qint64 group, const QString& text)
{
    query.setConnection(&connection);
    Transaction transaction(connection);
    query.setText(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选 = 0 WHERE 筛选 = 1"));
    query.execute();
    query.setText(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选 = 1 WHERE 分组 = ?1 "
                                 "AND (标题 LIKE ?2 ESCAPE '\\' OR 内容 LIKE ?2 ESCAPE '\\')"));
    query.execute({group, sqlContainsPattern(text)});
    transaction.commit();
}

}  // namespace store::entrysearch
