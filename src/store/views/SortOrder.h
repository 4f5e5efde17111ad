#pragma once

#include "store/views/CellColumns.h"
#include "store/views/ColumnInfo.h"
#include "store/engine/Value.h"

#include <QString>

#include <vector>

namespace store {

// A sort text: a column name, a blank and ASC or DESC ("标题 ASC"), or empty
// for the stored order. The direction may be left out (ascending), and its
// letter case does not matter. Any other text, or a column the table lacks,
// orders nothing: the rows stay in stored order, as with no sort text. A
// settings row written by another tool must not keep the notebook from
// opening.
class SortOrder {
public:
    SortOrder() = default;
    static SortOrder parse(const QString& text);

    bool isEmpty() const { return m_column.isEmpty(); }
    // Finds the column among the table's; none found: no order.
    void resolve(const std::vector<ColumnInfo>& columns);

    // Orders `rows` (indexes into the table's rows, in stored order) by the
    // column, keeping the stored order of equal values. `columns` holds the
    // table column by column. Texts are ordered as a Chinese reader expects:
    // by pinyin, Han before Latin, letter case ignored.
    void apply(std::vector<int>& rows, const CellColumns& columns) const;

private:
    QString m_column;
    bool m_descending = false;
    int m_index = -1;
    bool m_numeric = false;
};

}  // namespace store
