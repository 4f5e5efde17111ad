#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace store {

class TableView;

// The filter texts and statements with which the notebook lists a group and
// searches its entries. A search text goes in literally: an ordinary word
// gives the plain texts below, and no text can change what a filter or a
// statement means.
namespace entrysearch {

// What a search looks in: the title, the text, or both.
enum class Field { Title, Text, Both };
// The names a search field selector offers, in this order: 标题, 内容, 综合.
QStringList fieldNames();
// The field a name stands for: 标题 and 内容 name their columns; any other
// text (综合, an empty one, or one another tool stored) searches both.
Field fieldNamed(const QString& name);

// 分组='3'
QString groupFilter(qint64 group);
// 标题 like %abc%
QString containsFilter(const QString& column, const QString& text);
// 标题 like %abc% or 内容 like %abc%
QString titleOrTextContainsFilter(const QString& text);
// The entries marked by the last combined search.
QString markFilter();
// What a search lists, among all entries (no group) or in `group`:
//   in a group, by title:  分组='3' and 标题 like %abc%
//   in a group, both:      the marked entries (markMatches first)
//   all, by text:          内容 like %abc%
//   all, both:             标题 like %abc% or 内容 like %abc%
QString searchFilter(std::optional<qint64> group, Field field, const QString& text);

// Marks the entries of the group whose title or text contains the text, and
// no others: the old marks are cleared and the new ones set by two statements
// in one transaction, so a failure leaves the old marks. Then the entries
// view shows the new marks, as reading it again would, from its first row:
// it takes the changed marks when nothing else changed the file since it
// read it, and reads the table again otherwise. A change pending in it is
// stored first. A file that cannot take the marks (read-only, damaged, a full
// disk) keeps its own: the view is given the marks the statements would
// leave, made on the rows it holds, with the same result.
void markMatches(TableView& entries, qint64 group, const QString& text);

// What follows a post while the entries view lists the marked entries: the
// marks are made anew for `group` and `text`, and the view keeps its sort
// and stands on the posted row's number again (on the last row when fewer
// are marked now). Nothing while another filter is in force.
void renewMarks(TableView& entries, qint64 group, const QString& text);

}  // namespace entrysearch
}  // namespace store
