#include "controls/DBGridCellDelegate.h"

#include <QLineEdit>

DBGridCellDelegate::DBGridCellDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

QWidget* DBGridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    m_editor = editor;
    m_pending = false;
    connect(editor, &QLineEdit::textEdited, this, [this, editor] {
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
        m_pending = false;
    }
    QStyledItemDelegate::destroyEditor(editor, index);
}

void DBGridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || (editor == m_editor && m_pending))
        return;
    const QString text = index.data(Qt::EditRole).toString();
    if (line->text() != text)
        line->setText(text);
}

void DBGridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || editor != m_editor || !m_pending)
        return;
    if (model->setData(index, line->text(), Qt::EditRole))
        m_pending = false;
}

void DBGridCellDelegate::dropPending(const QModelIndex& index)
{
    if (!m_editor)
        return;
    m_pending = false;
    if (index.isValid())
        setEditorData(m_editor, index);
}
