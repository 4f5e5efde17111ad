#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

class QLineEdit;

// Makes the grid's cell editors and knows whether the user typed in the open
// one. Only typed text is written into the row (by the grid, see
// DBGrid::writeEditor), so opening and closing the editor without typing
// leaves the row untouched; and while text is pending, a change of the row
// from elsewhere does not overwrite it.
class DBGridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DBGridCellDelegate(QObject* parent = nullptr);

    QLineEdit* editor() const { return m_editor; }
    // The cell the open editor edits.
    QModelIndex editedCell() const { return m_cell; }
    bool isPending() const { return m_editor && m_pending; }
    // The pending text has gone into the row.
    void pendingWritten() { m_pending = false; }
    // Forgets what was typed and shows the cell's value again.
    void dropPending(const QModelIndex& index);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Does nothing: the toolkit's way into the row (commitData → setModelData
    // → setData) is not taken; the grid writes the typed text itself.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Ctrl+Tab and Ctrl+Shift+Tab in the editor are the grid's (they leave
    // it), not the next or previous cell's.
    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    // Ctrl+Tab (forward) or Ctrl+Shift+Tab was pressed in the editor.
    void leaveKey(bool forward);
    // The user changed the editor's text for the first time since it opened
    // or since its text was last written into the row.
    void firstEdit();

private:
    // The view hands the delegate out as const; the editor's state is ours.
    mutable QPointer<QLineEdit> m_editor;
    mutable QPersistentModelIndex m_cell;
    mutable bool m_pending = false;
};
