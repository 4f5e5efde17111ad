#include "controls/DBMemo.h"

#include "controls/SearchHighlighter.h"

#include <QInputMethodEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

DBMemo::DBMemo(QWidget* parent)
    : QPlainTextEdit(parent),
      m_binding([this] { return toPlainText(); }, [this](const QString& text) { showValue(text); }),
      m_highlighter(new SearchHighlighter(this))
{
    // The selection is shown only while the editor has the focus (select-all
    // from elsewhere selects without showing it).
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Inactive, QPalette::Base));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, colours.color(QPalette::Inactive, QPalette::Text));
    setPalette(colours);

    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // A composition changes the editor's text before it is the user's.
        if (!m_showing && !m_composition)
            m_binding.userEdited();
    });
}

void DBMemo::showValue(const QString& text)
{
    if (text == toPlainText())
        return;
    m_composition.reset();
    m_showing = true;
    setPlainText(text);
    m_showing = false;
    m_highlighter->revealFirst();
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    giveUpComposition();
    m_binding.updateRecord();
}

void DBMemo::keyPressEvent(QKeyEvent* event)
{
    // A key that reaches the editor is no part of a composition.
    m_composition.reset();
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::inputMethodEvent(QInputMethodEvent* event)
{
    const bool commits = !event->commitString().isEmpty() || event->replacementLength() != 0;
    const bool composes = !event->preeditString().isEmpty();
    if (commits) {
        m_composition.reset();
        QPlainTextEdit::inputMethodEvent(event);
        // Some input methods commit a part and go on composing the rest.
        if (composes)
            rememberComposition();
        return;
    }
    if (composes) {
        if (!m_composition)
            rememberComposition();
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The composition is over and nothing was committed.
    QPlainTextEdit::inputMethodEvent(event);
    giveUpComposition();
}

void DBMemo::rememberComposition()
{
    const QTextCursor cursor = textCursor();
    m_composition = Composition{cursor.anchor(), cursor.position(), cursor.selectedText(),
                                document()->characterCount()};
}

void DBMemo::giveUpComposition()
{
    if (!m_composition)
        return;
    const Composition before = *m_composition;
    // Still set while the selection goes back: that is no typing either.
    if (!before.selected.isEmpty() && document()->characterCount() != before.characters) {
        QTextCursor cursor(document());
        cursor.setPosition(std::min(before.anchor, before.position));
        cursor.insertText(before.selected);
    }
    if (document()->characterCount() == before.characters) {
        QTextCursor cursor(document());
        cursor.setPosition(before.anchor);
        cursor.setPosition(before.position, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    m_composition.reset();
}

void DBMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}
