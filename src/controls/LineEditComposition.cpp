#include "controls/LineEditComposition.h"

#include <QInputMethodEvent>
#include <QLineEdit>

void LineEditComposition::process(QInputMethodEvent* event, const std::function<void()>& handle)
{
    const bool commits = !event->commitString().isEmpty() || event->replacementLength() != 0;
    const bool composes = !event->preeditString().isEmpty();
    if (commits) {
        m_composing = false;
        handle();
        // Some input methods commit a part and go on composing the rest.
        if (composes)
            remember();
        return;
    }
    if (composes) {
        if (!m_composing)
            remember();
        handle();
        return;
    }
    // The composition is over and nothing was committed.
    handle();
    giveUp();
}

void LineEditComposition::giveUp()
{
    if (m_composing)
        restore();
    m_composing = false;
}

void LineEditComposition::remember()
{
    m_composing = true;
    m_text = m_edit.text();
    m_selectionStart = m_edit.selectionStart();
    m_selectionLength = m_edit.selectionLength();
    m_cursor = m_edit.cursorPosition();
}

void LineEditComposition::restore()
{
    if (m_edit.text() != m_text)
        m_edit.setText(m_text);  // not textEdited: the program's change
    if (m_selectionStart < 0) {
        m_edit.setCursorPosition(m_cursor);
    } else if (m_cursor == m_selectionStart) {
        m_edit.setSelection(m_selectionStart + m_selectionLength, -m_selectionLength);
    } else {
        m_edit.setSelection(m_selectionStart, m_selectionLength);
    }
}
