#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QLineEdit;

// The grid's cell editor: a line edit that knows whether the user typed in
// it. Only typed text is written into the row, so opening and closing the
// editor without typing leaves the row untouched; and while text is pending,
// a change of the row from elsewhere does not overwrite it.
class DBGridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DBGridCellDelegate(QObject* parent = nullptr);

    QLineEdit* editor() const { return m_editor; }
    bool isPending() const { return m_editor && m_pending; }
    // Forgets what was typed and shows the cell's value again.
    void dropPending(const QModelIndex& index);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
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
    mutable bool m_pending = false;
};
