#pragma once

#include "store/engine/Value.h"

#include <vector>

namespace store {

// One column of a row being stored: the value the view read (null for a new
// row) and the value to write.
struct ColumnChange {
    int column;
    Value read;
    Value written;
};

// The row a view is editing or inserting: its values, the values read when
// the edit began, and which columns were written since.
class EditBuffer {
public:
    // An edit of a row with these cells.
    void startEdit(const std::vector<Value>& cells);
    // A new row of `columns` empty cells, shown at display position `at`.
    void startInsert(std::size_t columns, int at);
    // The row now holds `cells` in the file: they become the values read, and
    // the values of the columns not written.
    void rebase(const std::vector<Value>& cells);
    // Only the columns not written take `cells`: the written ones keep the
    // values read, so that storing them still finds the row changed.
    void takeUnwritten(const std::vector<Value>& cells);
    // Back to no edit: values, written columns and the new row's place dropped.
    void reset();

    const Value& value(int column) const { return m_values[std::size_t(column)]; }
    const std::vector<Value>& values() const { return m_values; }
    void set(int column, const Value& value);
    // A value a new row starts with: written with the row, but the row does
    // not count as modified by it.
    void setStarting(int column, const Value& value);
    // True once a column was written.
    bool isModified() const { return m_modified; }
    // The written columns, in column order.
    std::vector<ColumnChange> changes() const;
    // Display position of the new row of an insert; -1 otherwise.
    int insertAt() const { return m_insertAt; }

private:
    std::vector<Value> m_values;
    std::vector<Value> m_read;
    std::vector<bool> m_written;
    bool m_modified = false;
    int m_insertAt = -1;
};

}  // namespace store
