#pragma once

#include "store/views/CellColumns.h"
#include "store/views/ColumnInfo.h"
#include "store/text/LikePattern.h"
#include "store/text/TextFinder.h"
#include "store/engine/Value.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace store {

// The filter language of the views:
//   column = 'value'      column <> 'value'   (a number, for a numeric column)
//   column = true         (the boolean column is true)
//   column like pattern   ("%" any run of characters; letter case ignored)
// and several such conditions joined by `and`, or by `or` (never both).
// A pattern has no quotes and ends at a blank; a backslash makes the next
// character literal, so any search text can be carried (see likeLiteral).
// Anything else is an error, never "every row".
class Filter {
public:
    Filter() = default;  // no filter: every row

    // Reads the text. Throws DataError when it is not of the forms above.
    static Filter parse(const QString& text);

    // Ties the conditions to the columns of a table. Throws DataError for a
    // column the table lacks or a value that is not a number where one is needed.
    void resolve(const std::vector<ColumnInfo>& columns);

    bool isEmpty() const { return m_conditions.empty(); }
    // Whether every row this filter accepts is accepted by `wider` too,
    // because this one asks for all of its conditions (and maybe more). Both
    // resolved against the same columns.
    bool narrows(const Filter& wider) const;
    // The conditions of this filter that `wider` lacks. For a filter that
    // narrows `wider`, a row that `wider` accepts is accepted by this one
    // exactly when the rest accepts it.
    Filter beyond(const Filter& wider) const;
    // Whether row `row` of a table held column by column passes.
    bool accepts(const CellColumns& columns, std::size_t row) const;

private:
    enum class Op { Equal, NotEqual, IsTrue, Like };
    struct Condition {
        QString column;
        Op op = Op::Equal;
        QString literal;  // the quoted value, or the like pattern as written
        int index = -1;
        bool numeric = false;
        qint64 number = 0;
        std::string text;  // the literal's UTF-8
        std::shared_ptr<const LikePattern> pattern;
        // For the pattern of a search, "%" + text + "%": the text to find.
        std::shared_ptr<const TextFinder> contained;
    };
    static bool likes(const Condition& c, std::string_view text);
    static bool sameCondition(const Condition& a, const Condition& b);
    bool test(const Condition& c, const Value& cell) const;
    bool isConjunction() const { return !m_any || m_conditions.size() < 2; }

    std::vector<Condition> m_conditions;
    bool m_any = false;  // joined by `or`
};

// The text to put after "like %" and before "%" so that `text` is matched
// literally: backslash, "%" and blanks get a backslash before them. An
// ordinary word comes back unchanged.
QString likeLiteral(const QString& text);

// The same text as an SQL like pattern with the escape character "\":
// "%" + text with "\", "%" and "_" escaped + "%".
QString sqlContainsPattern(const QString& text);

}  // namespace store
