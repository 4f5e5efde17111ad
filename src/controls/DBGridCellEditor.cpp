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
    if (text == this->text())
        return;
    m_composition.forget();
    setText(text);
}

void DBGridCellEditor::inputMethodEvent(QInputMethodEvent* event)
{
    m_composition.process(event, [this, event] { QLineEdit::inputMethodEvent(event); });
}

void DBGridCellEditor::keyPressEvent(QKeyEvent* event)
{
    m_composition.forget();
    QLineEdit::keyPressEvent(event);
}

void DBGridCellEditor::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    m_composition.giveUp();
}
