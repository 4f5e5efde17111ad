/*
 * Remembers and restores a line edit's text, selection and cursor for a composition.
 */
#include "controls/LineEditComposition.h"

#include <QLineEdit>

LineEditComposition::LineEditComposition(QLineEdit& edit) : InputComposition(edit), m_edit(edit)
{
}

void LineEditComposition::remember()
{
    m_text = m_edit.text();
    m_selectionStart = m_edit.selectionStart();
    m_selectionLength = m_edit.selectionLength();
    m_cursor = m_edit.cursorPosition();
}

void LineEditComposition::restore()
{
    if (m_edit.text() != m_text)
        m_edit.setText(m_text);  // not textEdited: the program's change
    // selectionStart() is -1 without a selection, so only the cursor is put back.
    if (m_selectionStart < 0) {
        m_edit.setCursorPosition(m_cursor);
    } else if (m_cursor == m_selectionStart) {
        m_edit.setSelection(m_selectionStart + m_selectionLength, -m_selectionLength);
    } else {
        m_edit.setSelection(m_selectionStart, m_selectionLength);
    }
}
