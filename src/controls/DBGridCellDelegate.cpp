/*
 * Keeps track of the one open cell editor. createEditor records the editor and its cell and clears
 * the pending flag. The editor's first edited signal sets that flag and emits firstEdit.
 * destroyEditor forgets only the tracked editor. setEditorData will not overwrite that editor
 * while text is pending. dropPending clears the flag and refills the editor from the given cell,
 * or from none when the index is invalid.
 */
#include "controls/DBGridCellDelegate.h"

#include "controls/DBGridCellEditor.h"
#include "controls/LeavingKeys.h"

#include <QKeyEvent>

DBGridCellDelegate::DBGridCellDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

bool DBGridCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Leaving keys are used up here, so the base filter never turns them into a move to
        // another cell.
        if (const std::optional<bool> forward = leavingKey(*key)) {
            emit leaveKey(*forward);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

QWidget* DBGridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* editor = new DBGridCellEditor(parent);
    m_editor = editor;
    m_cell = index;
    m_pending = false;
    connect(editor, &DBGridCellEditor::edited, this, [this, editor] {
        // A signal from an older editor, or a further edit while text is already pending, emits
        // nothing, so firstEdit fires once per pending stretch.
        if (editor != m_editor || m_pending)
            return;
        m_pending = true;
        emit const_cast<DBGridCellDelegate*>(this)->firstEdit();
    });
    return editor;
}

void DBGridCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    if (editor == m_editor) {
        m_editor = nullptr;
        m_cell = QPersistentModelIndex();
        m_pending = false;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void DBGridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* cell = qobject_cast<DBGridCellEditor*>(editor);
    if (!cell || (editor == m_editor && m_pending))
        return;
    cell->showValue(index.data(Qt::EditRole).toString());
}

void DBGridCellDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const
{
}

void DBGridCellDelegate::dropPending(const QModelIndex& index)
{
    if (!m_editor)
        return;
    m_pending = false;
    if (index.isValid())
        setEditorData(m_editor, index);
}
