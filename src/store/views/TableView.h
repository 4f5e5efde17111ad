#pragma once

#include "store/engine/Connection.h"
#include "store/engine/FileStamp.h"
#include "store/views/EditBuffer.h"
#include "store/views/Filter.h"
#include "store/views/PostConflict.h"
#include "store/views/RowWriter.h"
#include "store/views/SortOrder.h"
#include "store/views/TableReader.h"
#include "store/engine/Value.h"
#include "store/views/ViewRows.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace store {

class DataSource;
enum class ViewEvent;

enum class ViewState { Closed, Browse, Edit, Insert };

// What a post does when another program changed the row's columns after the
// view read them.
enum class ConflictRule {
    // Nothing is written unless the user says so. With a conflict question
    // set, the post asks it (see ConflictAnswer); without one it fails, the
    // view keeps the typed values and takes the file's as the values read,
    // so that posting again overwrites knowingly, and cancelling shows the
    // other program's row.
    Refuse,
    // The post writes its columns over whatever is there: the last writer's
    // values stay. For rows that only remember a program's own state.
    LastWriterWins,
};

// A static view of one table: opening reads the whole table; afterwards the
// view shows those rows together with the changes made through the view
// itself. Rows changed by a statement or by another view show only once the
// view reads its table again (closed and opened), or, for cells that
// statements of this connection wrote, once it takes them (takeWrittenCells).
//
// The view has a current row and a state. Typing in a bound control or edit()
// starts an edit of the current row; insert() and append() start a new row.
// The pending change is settled (posted when a value was changed, otherwise
// dropped) before the view moves to another row, inserts, or takes another
// filter or sort. Every post and delete writes to the file at once; inside a
// Transaction it lands with the rest of it.
//
// Another program may store changes to the same rows. A post writes only the
// columns that were changed, and (by the view's ConflictRule) only where
// they still hold what the view read; after it the view shows the row as the
// file holds it. A delete goes ahead only while the row is still as the view
// shows it; otherwise the view shows the row as it is now and the delete
// fails, so that deleting again deletes it knowingly.
class TableView : private ConnectionListener {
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
    // the view already has does nothing at all. A sort text the view cannot
    // apply (see SortOrder) is kept as given and leaves the stored order.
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

    // Shows these cells in place of what the view read, whatever the file
    // holds, for values that stay in memory; then what opening shows, from
    // the first row. False, with nothing changed, while a change is pending
    // or when the view lacks one of the rows.
    bool showCells(const QString& column, const std::vector<std::pair<qint64, Value>>& cells);

    // The rowids of every row the view holds, also those its filter hides,
    // that pass each of these filter texts (tried in this order, so that a
    // cheap one first spares the others), as the view read or stored them.
    std::vector<qint64> heldRowsPassing(const QStringList& filters) const;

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
    // Makes the row with this rowid current; false (and no move) when the
    // view does not show it.
    bool locateRow(qint64 id);

    // A new row before the current one, or after the last one; false when
    // the view's new-row rule refused it (nothing started).
    bool insert();
    bool append();
    void edit();  // on an empty view this starts an insert (which the rule may refuse)
    void post();
    void cancel();
    void remove();  // in insert state this drops the new row; the delete rule may refuse
    // Whether remove() would act now: a new row is always dropped; a stored
    // row is deleted when the delete rule lets it.
    bool mayRemove() const;
    // Ends a pending change: posts it when a value was changed (also one still
    // pending in a bound control), otherwise drops it.
    void settle();

    // A change being typed, held while the view reads another file (one
    // that replaced the file it read): a new row's values, or a stored row's
    // id and change; by column name, the value read (null for a new row) and
    // the value typed.
    struct PendingEdit {
        bool newRow = false;
        qint64 id = 0;  // the stored row's
        std::vector<std::pair<QString, ColumnChange>> changes;
    };
    // The change of the current row, or the new row, when one is being typed.
    std::optional<PendingEdit> pendingEdit();
    // Puts a change back. A stored row's goes on the shown row with its id,
    // as typed against the values it read then: a post writes it only where
    // the file still holds those, so that another program's change is not
    // overwritten unasked. A new row starts as append() starts one, and takes
    // the typed values of the columns the new-row rule did not set. False,
    // with nothing started, when the view shows no such row (or the rule
    // refused the new one).
    bool resumeEdit(const PendingEdit& edit);
    // The value of `column` in the row with this rowid as the view read or
    // stored it, also when its filter hides the row; none when the view
    // holds no such row.
    std::optional<Value> heldValue(qint64 id, const QString& column) const;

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

    void setConflictRule(ConflictRule rule) { m_conflictRule = rule; }
    ConflictRule conflictRule() const { return m_conflictRule; }
    // Asked by every post under the Refuse rule that finds the row changed by
    // another program, whatever started the post (a save, a move to another
    // row, a new filter, closing). Until the user overwrites or gives the
    // change up, no post stores over the other program's row: after
    // KeepEditing the post throws PostWithheld and the next one asks again.
    void setConflictQuestion(ConflictQuestion question) { m_conflictQuestion = std::move(question); }

    // Told how the read goes whenever the view reads its table, e.g. for a
    // progress bar while a large notebook opens; none by default.
    void setReadProgress(ReadProgress progress) { m_readProgress = std::move(progress); }

    // Runs after every successful post, once the row is stored and the view
    // is back in browse state (the search marks follow a post this way, see
    // EntryList). An error it throws goes on to the caller of post(); the
    // row stays stored.
    void setAfterPost(std::function<void()> handler) { m_afterPost = std::move(handler); }

    // Decides about every new row, however it starts: insert(), append(), or
    // an edit of an empty view (a control typed into on an empty list). No
    // value refuses the row: nothing starts and nothing is said. Otherwise
    // the values the row starts with; they are stored with it, but the row
    // counts as unchanged until something else is set, so an untouched new
    // row is still dropped. Empty: every new row starts empty.
    using NewRowValues = std::vector<std::pair<QString, Value>>;
    void setNewRowRule(std::function<std::optional<NewRowValues>()> rule) { m_newRowRule = std::move(rule); }
    // Decides whether the current stored row may be deleted; a refused
    // remove() does nothing and says nothing. Empty: every row may go.
    void setDeleteRule(std::function<bool()> rule) { m_deleteRule = std::move(rule); }
    // Runs whenever a new row is written, inside the same transaction as the
    // write, just before it: what it reads of the file still holds when the
    // row lands. It may set the row's values; an error it throws fails the
    // post like a refused write.
    void setBeforeNewRowWrite(std::function<void()> hook) { m_beforeNewRowWrite = std::move(hook); }

private:
    friend class DataSource;
    // A disconnect closes the view; a connection that goes leaves it without one.
    void connectionClosing() override { close(); }
    void connectionGone() override { m_connection = nullptr; }
    void attach(DataSource* source);
    void detach(DataSource* source);
    void notify(ViewEvent event, const QString& column = {});

    void requireOpen() const;
    void collectPending();
    // The cells of the current row as the view read or stored them.
    std::vector<Value> currentCells() const;
    // The one way a filter or a sort text is taken: parsed, tied to the
    // columns, and applied from the first row on.
    template <class Rule>
    void takeRule(const QString& text, QString& heldText, Rule& held);
    void moveTo(int position, bool forward);
    bool startInsert(int at);
    bool resumeNewRow(const PendingEdit& edit);
    void endEdit();
    // Writes the pending edit of the current row, and takes the row as the
    // file holds it when another program changed it meanwhile. False when
    // the user gave the edit up over such a change: nothing was written.
    bool postEdit();
    // The other program's row met by a post: true to write over it now.
    bool resolveConflict(const std::vector<Value>& theirs, const QString& message);
    // The current row as the file holds it now, taken into the view.
    void takeStoredRow(const std::vector<Value>& row);
    RowWriter::StoredRow writeNewRow();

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
    ConflictRule m_conflictRule = ConflictRule::Refuse;
    ConflictQuestion m_conflictQuestion;

    std::vector<DataSource*> m_sources;
    std::function<void()> m_afterPost;
    std::function<std::optional<NewRowValues>()> m_newRowRule;
    std::function<bool()> m_deleteRule;
    std::function<void()> m_beforeNewRowWrite;

    ReadProgress m_readProgress;
};

}  // namespace store
