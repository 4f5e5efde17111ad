#pragma once

#include "store/EditBuffer.h"
#include "store/FileChanges.h"
#include "store/Filter.h"
#include "store/RowWriter.h"
#include "store/SortOrder.h"
#include "store/TableReader.h"
#include "store/Value.h"
#include "store/ViewRows.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace store {

class Connection;
class DataSource;
enum class ViewEvent;

enum class ViewState { Closed, Browse, Edit, Insert };

// A static view of one table: opening reads the whole table; afterwards the
// view shows those rows together with the changes made through the view
// itself. Rows changed by a statement or by another view show only after the
// view is closed and opened again.
//
// The view has a current row and a state. Typing in a bound control or edit()
// starts an edit of the current row; insert() and append() start a new row.
// The pending change is settled (posted when a value was changed, otherwise
// dropped) before the view moves to another row, inserts, or takes another
// filter or sort. Every post and delete writes to the file at once, as one
// statement; inside a Transaction it lands with the rest of it.
class TableView {
public:
    TableView(Connection& connection, const QString& table);
    ~TableView();
    TableView(const TableView&) = delete;
    TableView& operator=(const TableView&) = delete;

    const QString& tableName() const { return m_table; }
    Connection* connection() const { return m_connection; }

    // Opening an open view, or closing a closed one, does nothing. Closing
    // drops the rows and any pending change.
    void open();
    void close();
    bool isOpen() const { return m_state != ViewState::Closed; }

    // The filter and sort texts survive closing and opening. Giving the text
    // the view already has does nothing at all.
    void setFilter(const QString& text);
    const QString& filter() const { return m_filterText; }
    void setSort(const QString& text);
    const QString& sort() const { return m_sortText; }
    // Applies the filter and sort again to the rows the view holds, e.g. after
    // a posted row stopped matching, and keeps the row number where it can.
    void reapplyFilter();

    // Brings the view in line with statements that this connection ran on
    // its table inside one transaction, which held the file from `before` to
    // `after` and changed nothing but these cells (rowid, new value) of
    // `column`. When the view still held the file as it stood at `before`,
    // it takes the cells; otherwise, or when it lacks one of the rows, it
    // reads the table again. Either way it then shows what opening shows: the
    // filtered and sorted rows from the first one.
    void takeWrittenCells(const FileStamp& before, const FileStamp& after, const QString& column,
                          const std::vector<std::pair<qint64, Value>>& cells);

    // 1-based number of the current row; -1 when the view is empty or a new
    // row is being inserted.
    int rowNumber() const;
    int rowCount() const { return m_rows.shownCount(); }
    // True after a forward move found no further row, and for an empty view.
    bool atEnd() const { return m_rows.atEnd(); }

    void first();
    void next();
    void prior();
    void moveBy(int rows);  // stops at the first or the last row
    void goToRow(int rowNumber);
    // Makes the first row whose column equals `value` current; false (and no
    // move) when there is none.
    bool locate(const QString& column, const Value& value);

    void insert();  // a new row before the current one
    void append();  // a new row after the last one
    void edit();    // on an empty view this starts an insert
    void post();
    void cancel();
    void remove();  // in insert state this drops the new row
    // Ends a pending change: posts it when a value was changed (also one still
    // pending in a bound control), otherwise drops it.
    void settle();

    ViewState state() const { return m_state; }
    bool isEditing() const { return m_state == ViewState::Edit || m_state == ViewState::Insert; }
    bool isModified() const { return m_edit.isModified(); }

    // Columns of the current row. A null reads as 0, the empty text or false;
    // a column the table lacks is a DataError.
    const std::vector<ColumnInfo>& columns() const { return m_columns; }
    int columnIndex(const QString& column) const;
    Value value(const QString& column) const;
    qint64 asInteger(const QString& column) const { return value(column).toInteger(); }
    QString asText(const QString& column) const { return value(column).toText(); }
    bool asBool(const QString& column) const { return value(column).toBool(); }
    void setValue(const QString& column, const Value& value);

    // What a grid shows: the rows in view order, with the new row of an insert
    // among them at its place.
    int displayRowCount() const;
    int displayCurrentRow() const;  // -1 when there is no row
    Value displayValue(int displayRow, int columnIndex) const;

    // Told how the read goes whenever the view reads its table, e.g. for a
    // progress bar while a large notebook opens; none by default.
    void setReadProgress(ReadProgress progress) { m_readProgress = std::move(progress); }

    // Runs after every successful post.
    void setAfterPost(std::function<void()> handler) { m_afterPost = std::move(handler); }

private:
    friend class Connection;
    friend class DataSource;
    void attach(DataSource* source);
    void detach(DataSource* source);
    void notify(ViewEvent event, const QString& column = {});

    void requireOpen() const;
    void collectPending();
    // The one way a filter or a sort text is taken: parsed, tied to the
    // columns, and applied from the first row on.
    template <class Rule>
    void takeRule(const QString& text, QString& heldText, Rule& held);
    void moveTo(int position, bool forward);
    void startInsert(int at);
    void endEdit();
    // After a write of the view's own: the rows it holds are still the file's
    // when they were before the write.
    void countOwnWrite(qint64 tableWritesBefore);

    Connection* m_connection;
    QString m_table;
    std::vector<ColumnInfo> m_columns;
    ViewRows m_rows;
    std::optional<RowWriter> m_writer;  // while open
    FileStamp m_readStamp;              // the file as the rows held show it

    QString m_filterText;
    Filter m_filter;
    QString m_sortText;
    SortOrder m_sort;

    ViewState m_state = ViewState::Closed;
    EditBuffer m_edit;  // the row being edited or inserted

    std::vector<DataSource*> m_sources;
    std::function<void()> m_afterPost;
    ReadProgress m_readProgress;
};

}  // namespace store
