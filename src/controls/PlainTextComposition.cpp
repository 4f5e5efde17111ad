/*
 * Remembers a multi-line editor's cursor, selected text and character count, and on giving up puts
 * the dropped selection back and selects it.
 */
#include "controls/PlainTextComposition.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

PlainTextComposition::PlainTextComposition(QPlainTextEdit& editor) : InputComposition(editor), m_editor(editor)
{
}

void PlainTextComposition::remember()
{
    const QTextCursor cursor = m_editor.textCursor();
    m_anchor = cursor.anchor();
    m_position = cursor.position();
    m_selected = cursor.selectedText();
    m_characters = m_editor.document()->characterCount();
}

void PlainTextComposition::restore()
{
    QTextDocument* document = m_editor.document();
    // A changed count shows the selection was dropped, so it goes back in at its start.
    if (!m_selected.isEmpty() && document->characterCount() != m_characters) {
        QTextCursor cursor(document);
        cursor.setPosition(std::min(m_anchor, m_position));
        cursor.insertText(m_selected);
    }
    // Only when the count matches again are the old positions valid to select.
    if (document->characterCount() == m_characters) {
        QTextCursor cursor(document);
        cursor.setPosition(m_anchor);
        cursor.setPosition(m_position, QTextCursor::KeepAnchor);
        m_editor.setTextCursor(cursor);
    }
}
