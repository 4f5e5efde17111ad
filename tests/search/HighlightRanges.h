#pragma once

#include "controls/TextOccurrences.h"

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

#include <vector>

// Ranges written as "[begin,end)" one after the other, so that a failed
// comparison shows where the highlights are.
inline QString rangesText(const std::vector<TextRange>& ranges)
{
    QStringList parts;
    for (const TextRange& r : ranges)
        parts << QStringLiteral("[%1,%2)").arg(r.begin).arg(r.end);
    return parts.join(QLatin1Char(' '));
}

// The ranges the editor paints as highlights.
inline std::vector<TextRange> highlightedRanges(const QPlainTextEdit& editor)
{
    std::vector<TextRange> ranges;
    for (const QTextEdit::ExtraSelection& s : editor.extraSelections())
        ranges.push_back({s.cursor.selectionStart(), s.cursor.selectionEnd()});
    return ranges;
}

inline QString highlightedText(const QPlainTextEdit& editor)
{
    return rangesText(highlightedRanges(editor));
}

// The editor's selection, as a range.
inline QString selectionText(const QPlainTextEdit& editor)
{
    const QTextCursor cursor = editor.textCursor();
    return rangesText({{cursor.selectionStart(), cursor.selectionEnd()}});
}
