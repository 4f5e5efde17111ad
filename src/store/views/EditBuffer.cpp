/*
 * Tracks one row being edited in three parallel vectors: the current values, the values read at
 * the start, and a written flag per column. startEdit and startInsert clear all three and size
 * them alike. The other methods index them by column, so a column must lie below the size given at
 * the start. rebase and takeUnwritten refresh the unwritten columns from the file. changes reports
 * only the written columns, each with its read and new value.
 */
#include "store/views/EditBuffer.h"

namespace store {

void EditBuffer::startEdit(const std::vector<Value>& cells)
{
    reset();
    m_values = cells;
    m_read = cells;
    m_written.assign(cells.size(), false);
}

void EditBuffer::startInsert(std::size_t columns, int at)
{
    reset();
    m_values.assign(columns, Value());
    m_read.assign(columns, Value());
    m_written.assign(columns, false);
    m_insertAt = at;
}

void EditBuffer::rebase(const std::vector<Value>& cells)
{
    // Every column, written or not, takes the new read value. A later changes() therefore pairs
    // the written values with what the file holds now.
    m_read = cells;
    for (std::size_t c = 0; c < m_written.size(); ++c) {
        if (!m_written[c])
            m_values[c] = cells[c];
    }
}

void EditBuffer::takeUnwritten(const std::vector<Value>& cells)
{
    for (std::size_t c = 0; c < m_written.size(); ++c) {
        if (!m_written[c]) {
            m_read[c] = cells[c];
            m_values[c] = cells[c];
        }
    }
}

void EditBuffer::reset()
{
    m_values.clear();
    m_read.clear();
    m_written.clear();
    m_modified = false;
    m_insertAt = -1;
}

void EditBuffer::set(int column, const Value& value)
{
    m_values[std::size_t(column)] = value;
    m_written[std::size_t(column)] = true;
    m_modified = true;
}

void EditBuffer::setStarting(int column, const Value& value)
{
    m_values[std::size_t(column)] = value;
    // m_modified is left as it was, so a new row filled only with starting values is still not
    // modified.
    m_written[std::size_t(column)] = true;
}

std::vector<ColumnChange> EditBuffer::changes() const
{
    std::vector<ColumnChange> out;
    for (std::size_t c = 0; c < m_written.size(); ++c) {
        if (m_written[c])
            out.push_back({int(c), m_read[c], m_values[c]});
    }
    return out;
}

}  // namespace store
