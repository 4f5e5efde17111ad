#pragma once

#include "controls/TextOccurrences.h"
#include "store/text/TextFinder.h"

#include <QObject>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QPlainTextEdit;
class QTextCursor;

// Shows where a search text occurs in an editor: every occurrence, matched as
// the search matches (any letter case, literally), is highlighted, and the
// cursor can be moved from one to the next. Display only: the highlights are
// the editor's extra selections (this class owns them), so the text, its
// formats and the editor's modified state are never touched. The occurrences
// follow every change of the text; only those on screen are handed to the
// editor, so a long text with many occurrences paints as fast as a short one.
class SearchHighlighter : public QObject {
    Q_OBJECT
public:
    explicit SearchHighlighter(QPlainTextEdit* editor);

    // Highlights the occurrences of `text`; an empty text highlights nothing.
    void setSearchText(const QString& text);
    const QString& searchText() const { return m_text; }

    // Every occurrence in the editor's text, in order, as editor positions.
    const std::vector<TextRange>& occurrences() const { return m_occurrences; }

    // Puts the cursor at the start of the first occurrence and scrolls it
    // into view; nothing without one.
    void revealFirst();
    // Select the occurrence after (before) the cursor, wrapping around at the
    // end (start) of the text; nothing without an occurrence.
    void selectNext();
    void selectPrevious();

    // The extra selections of the occurrences on screen, brought up to date
    // (the editor also does it itself before it paints).
    void showVisible();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scanAll();
    void followEdit(int position, int removed, int added);
    std::vector<TextRange> scan(int from, int to) const;
    int textLength() const;
    // How far from a place of the text an occurrence reaching it can begin or end.
    int reach() const;
    // [from, to) widened so that it splits no surrogate pair.
    std::pair<int, int> wholeCharacters(int from, int to) const;
    std::pair<int, int> visibleSpan() const;
    void moveTo(const TextRange& occurrence, bool select);

    QPlainTextEdit* m_editor;
    QString m_text;
    std::optional<store::TextFinder> m_finder;
    std::vector<TextRange> m_occurrences;
    // The text's length when the occurrences were last brought up to date; -1
    // after a failed search, so that the next change looks through it all.
    int m_scannedLength = 0;
};
