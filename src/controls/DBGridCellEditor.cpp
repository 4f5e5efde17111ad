/*
 * A frameless line edit that passes input-method events through its composition tracker. It emits
 * edited only for changes made outside a composition. showValue drops any composition before
 * replacing the text, and losing the focus gives the composition up.
 */
#include "controls/DBGridCellEditor.h"

DBGridCellEditor::DBGridCellEditor(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!m_composition.isComposing())
            emit edited();
    });
}

void DBGridCellEditor::showValue(const QString& text)
{
    // What was being composed belongs to what the cell showed until now.
    m_composition.end(InputComposition::Ending::Drop);
    if (text == this->text())
        return;
    setText(text);
}

void DBGridCellEditor::inputMethodEvent(QInputMethodEvent* event)
{
    m_composition.process(event, [this](QInputMethodEvent* handled) { QLineEdit::inputMethodEvent(handled); });
}

void DBGridCellEditor::keyPressEvent(QKeyEvent* event)
{
    m_composition.keyReached(*event);
    QLineEdit::keyPressEvent(event);
}

void DBGridCellEditor::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    m_composition.giveUp();
}
