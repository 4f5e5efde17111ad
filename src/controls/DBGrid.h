#pragma once

#include <QList>
#include <QMetaObject>
#include <QString>
#include <QTableView>

namespace store {
class DataSource;
class TableView;
}
class DBGridCellDelegate;
class ViewTableModel;

// A grid bound to a data source: it lists the view's rows in the view's
// order, keeps its current row and the view's the same in both directions,
// marks the current row with the view's state, and edits its cells in place.
// Typing in a cell starts an edit of the row; the typed text goes into the row
// when the editor closes, when the grid loses the focus and whenever the view
// collects pending values before it posts or settles.
//
// Keys: F2, Enter or any character open the cell editor; Escape reverts the
// editor, or cancels the row edit when no editor is open (and is left to the
// window when neither is); Tab and Shift+Tab move to the next and previous
// row, Ctrl+Tab and Ctrl+Shift+Tab to the next and previous control; Down or Tab on the last row appends a
// new row; Insert inserts one (either only when the view's new-row rule lets
// it, silently otherwise); Ctrl+Delete deletes the row after a question, and
// asks nothing about a row the view's delete rule spares.
// A new row into which nothing was typed is dropped when the focus leaves
// the grid for another control of its window.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        int width = 64;
    };

    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(store::DataSource* source);
    store::DataSource* dataSource() const;

    void setColumns(const QList<Column>& columns);
    QList<Column> columns() const { return m_columns; }
    void setColumnTitle(int column, const QString& title);
    QString columnTitle(int column) const;
    // The user cannot resize columns; the program sets their widths.
    void setColumnWidth(int column, int width);
    // Field of the selected (current) column.
    QString selectedField() const;
    using QTableView::edit;

signals:
    void titleClicked(int column);  // left click on a column title
    // The focus went from the grid (or its cell editor) to another control
    // of the same window.
    void exited();

protected:
    // No cell editor opens in a window that has closed: an input method may
    // still hand over text to the grid while its window goes.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
    void changeEvent(QEvent* event) override;

protected slots:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget* editor) override;

private:
    store::TableView* openView() const;
    bool handleKey(QKeyEvent* event);
    void followView();
    void moveViewTo(int displayRow);
    void moveDown();
    void moveUp();
    void writeEditor();
    void closeEditorQuietly();
    void closeEditorNow(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);
    void startRowEdit();
    void leave(bool forward);
    void confirmDelete();
    void focusChanged(QWidget* old, QWidget* now);
    bool holds(const QWidget* widget) const;
    void applyRowHeight();
    void applyColumnWidths();

    ViewTableModel* m_model;
    DBGridCellDelegate* m_delegate;
    QList<Column> m_columns;
    int m_selectedColumn = 0;
    bool m_following = false;
    bool m_hasFocus = false;
    QMetaObject::Connection m_focusConnection;
};
