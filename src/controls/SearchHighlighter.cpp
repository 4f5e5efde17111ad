#include "controls/SearchHighlighter.h"

#include "controls/ErrorBoundary.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// The characters of a text searched in one go: the copies made of them for
// the search stay small beside a long text.
constexpr int kScanPiece = 1 << 20;

QColor occurrenceBackground()
{
    return QColor(255, 236, 139);
}

// The occurrence the cursor selects: it stands out also while the editor
// does not have the focus and shows no selection of its own.
QColor currentBackground()
{
    return QColor(255, 165, 79);
}

QTextCursor cursorOver(QTextDocument* document, const TextRange& range)
{
    QTextCursor cursor(document);
    cursor.setPosition(range.begin);
    cursor.setPosition(range.end, QTextCursor::KeepAnchor);
    return cursor;
}

}  // namespace

SearchHighlighter::SearchHighlighter(QPlainTextEdit* editor) : QObject(editor), m_editor(editor)
{
    connect(editor->document(), &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        // A search that fails here (no memory left for it) leaves no
        // occurrences pointing into the changed text: the next change looks
        // through the whole text again.
        if (!boundary::run([&] { followEdit(position, removed, added); })) {
            m_occurrences.clear();
            m_scannedLength = -1;
        }
    });
    // The occurrences on screen are handed over just before each paint, when
    // the editor's layout is up to date: after a scroll, a resize, a change
    // of the text or of the wrapping.
    editor->viewport()->installEventFilter(this);
}

void SearchHighlighter::setSearchText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (text.isEmpty())
        m_finder.reset();
    else
        m_finder.emplace(text);
    scanAll();
    showVisible();
}

int SearchHighlighter::textLength() const
{
    return m_editor->document()->characterCount() - 1;
}

std::vector<TextRange> SearchHighlighter::scan(int from, int to) const
{
    if (!m_finder || from >= to)
        return {};
    QString text = cursorOver(m_editor->document(), {from, to}).selectedText();
    // The editor ends its lines with paragraph separators, the stored text
    // with line feeds; one character each, so the positions stay.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    std::vector<TextRange> ranges = findOccurrences(*m_finder, text);
    for (TextRange& range : ranges) {
        range.begin += from;
        range.end += from;
    }
    return ranges;
}

int SearchHighlighter::reach() const
{
    // A character is at most two units long, in the text as in the search text.
    return 2 * int(m_text.size());
}

std::pair<int, int> SearchHighlighter::wholeCharacters(int from, int to) const
{
    QTextDocument* document = m_editor->document();
    if (from > 0 && document->characterAt(from).isLowSurrogate())
        --from;
    if (to < textLength() && document->characterAt(to).isLowSurrogate())
        ++to;
    return {from, to};
}

void SearchHighlighter::scanAll()
{
    // A piece at a time, each with a search text's reach of the text around
    // it: a long text is never copied whole, in UTF-16 or in UTF-8.
    std::vector<TextRange> found;
    const int length = textLength();
    for (int begin = 0; begin < length && m_finder;) {
        const int end = wholeCharacters(begin, begin + std::min(kScanPiece, length - begin)).second;
        const auto [from, to] = wholeCharacters(std::max(0, begin - reach()), std::min(length, end + reach()));
        for (const TextRange& range : scan(from, to)) {
            if (range.begin >= begin && range.begin < end)
                found.push_back(range);
        }
        begin = end;
    }
    m_occurrences = std::move(found);
    m_scannedLength = length;
}

void SearchHighlighter::followEdit(int position, int removed, int added)
{
    if (!m_finder)
        return;
    const int length = textLength();
    // The editor reports some changes (a whole new text) with counts that do
    // not add up; those are read again as a whole.
    if (position < 0 || removed < 0 || added < 0 || position + removed > m_scannedLength
        || position + added > length || m_scannedLength - removed + added != length) {
        scanAll();
        return;
    }

    // Only occurrences that reach into the change can have changed: those
    // within an occurrence's length of it are found again, the others stay
    // (moved by the change in length when they follow it).
    const auto [from, to] =
        wholeCharacters(std::max(0, position - reach()), std::min(length, position + added + reach()));
    const int shift = added - removed;

    // Before the window, and after it (in the old positions).
    const auto keptBefore = std::partition_point(m_occurrences.begin(), m_occurrences.end(), [&](const TextRange& r) {
        return r.begin < from && r.end <= position;
    });
    const auto keptAfter = std::partition_point(keptBefore, m_occurrences.end(), [&](const TextRange& r) {
        return !(r.begin >= position + removed && r.end + shift > to);
    });
    std::vector<TextRange> updated(m_occurrences.begin(), keptBefore);
    const std::vector<TextRange> found = scan(from, to);
    updated.reserve(updated.size() + found.size() + std::size_t(m_occurrences.end() - keptAfter));
    updated.insert(updated.end(), found.begin(), found.end());
    for (auto it = keptAfter; it != m_occurrences.end(); ++it)
        updated.push_back({it->begin + shift, it->end + shift});
    m_occurrences = std::move(updated);
    m_scannedLength = length;
}

std::pair<int, int> SearchHighlighter::visibleSpan() const
{
    const QRect area = m_editor->viewport()->rect();
    return {m_editor->cursorForPosition(area.topLeft()).position(),
            m_editor->cursorForPosition(area.bottomRight()).position()};
}

void SearchHighlighter::showVisible()
{
    QList<QTextEdit::ExtraSelection> selections;
    if (!m_occurrences.empty()) {
        const auto [first, last] = visibleSpan();
        const QTextCursor cursor = m_editor->textCursor();
        auto it = std::partition_point(m_occurrences.begin(), m_occurrences.end(),
                                       [first = first](const TextRange& r) { return r.end <= first; });
        for (; it != m_occurrences.end() && it->begin <= last; ++it) {
            QTextEdit::ExtraSelection selection;
            selection.cursor = cursorOver(m_editor->document(), *it);
            const bool current = cursor.selectionStart() == it->begin && cursor.selectionEnd() == it->end;
            selection.format.setBackground(current ? currentBackground() : occurrenceBackground());
            selections.append(selection);
        }
    }
    // Setting them repaints: only when they differ from what is shown (whose
    // cursors have followed the edits since).
    const QList<QTextEdit::ExtraSelection> shown = m_editor->extraSelections();
    const auto same = [](const QTextEdit::ExtraSelection& a, const QTextEdit::ExtraSelection& b) {
        return a.cursor.selectionStart() == b.cursor.selectionStart()
            && a.cursor.selectionEnd() == b.cursor.selectionEnd() && a.format.background() == b.format.background();
    };
    if (!std::equal(selections.begin(), selections.end(), shown.begin(), shown.end(), same))
        m_editor->setExtraSelections(selections);
}

bool SearchHighlighter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == m_editor->viewport())
        showVisible();
    return QObject::eventFilter(watched, event);
}

void SearchHighlighter::moveTo(const TextRange& occurrence, bool select)
{
    const auto [first, last] = visibleSpan();
    const bool inView = occurrence.begin >= first && occurrence.end <= last;
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(occurrence.begin);
    if (select)
        cursor.setPosition(occurrence.end, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
    // Out of view it comes to the middle, with the lines around it.
    if (!inView)
        m_editor->centerCursor();
    showVisible();
}

void SearchHighlighter::revealFirst()
{
    if (!m_occurrences.empty())
        moveTo(m_occurrences.front(), false);
}

void SearchHighlighter::selectNext()
{
    if (m_occurrences.empty())
        return;
    const QTextCursor cursor = m_editor->textCursor();
    const int from = cursor.hasSelection() ? cursor.selectionStart() + 1 : cursor.position();
    const auto next = std::partition_point(m_occurrences.begin(), m_occurrences.end(),
                                           [&](const TextRange& r) { return r.begin < from; });
    moveTo(next != m_occurrences.end() ? *next : m_occurrences.front(), true);
}

void SearchHighlighter::selectPrevious()
{
    if (m_occurrences.empty())
        return;
    const QTextCursor cursor = m_editor->textCursor();
    const int before = cursor.hasSelection() ? cursor.selectionStart() : cursor.position();
    const auto after = std::partition_point(m_occurrences.begin(), m_occurrences.end(),
                                            [&](const TextRange& r) { return r.begin < before; });
    moveTo(after != m_occurrences.begin() ? *(after - 1) : m_occurrences.back(), true);
}
