#pragma once

#include <QString>

namespace store {

class Query;
class TableView;

// The filter texts and statements with which the notebook lists a group and
// searches its entries. A search text goes in literally: an ordinary word
// gives the plain texts below, and no text can change what a filter or a
// statement means.
namespace entrysearch {

// 分组='3'
QString groupFilter(qint64 group);
// 标题 like %abc%
QString containsFilter(const QString& field, const QString& text);
// 标题 like %abc% or 内容 like %abc%
QString titleOrTextContainsFilter(const QString& text);
// The entries marked by the last combined search.
QString markFilter();

// Marks the entries of the group whose title or text contains the text, and
// no others: the old marks are cleared and the new ones set by two statements
// run through `query` in one transaction, so a failure leaves the old marks.
// Then the entries view shows the new marks, as reading it again would, from
// its first row: it takes the changed marks when nothing else changed the
// file since it read it, and reads the table again otherwise. A change
// pending in it is stored first.
void markMatches(Query& query, TableView& entries, qint64 group, const QString& text);

}  // namespace entrysearch
}  // namespace store
