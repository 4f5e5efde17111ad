#include "HighlightRanges.h"

#include "controls/SearchHighlighter.h"
#include "store/text/TextFinder.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>

namespace {

// An editor of its own, shown, with a highlighter on it.
struct Editor {
    Editor(const QString& text, QSize size = {400, 300})
    {
        editor.resize(size);
        editor.setPlainText(text);
        editor.show();
        QApplication::setActiveWindow(&editor);
        if (!QTest::qWaitForWindowExposed(&editor))
            qWarning("editor not exposed");
    }

    QPlainTextEdit editor;
    SearchHighlighter* highlighter = new SearchHighlighter(&editor);
};

// What a fresh search of the whole text finds: the highlighter's occurrences
// must always be these, however the text got where it is.
std::vector<TextRange> freshOccurrences(const QPlainTextEdit& editor, const QString& needle)
{
    return findOccurrences(store::TextFinder(needle), editor.toPlainText());
}

}  // namespace

// The highlights of a search text in an editor on their own: where they are
// in editor positions, how they follow edits, which are painted, and the
// moves from one occurrence to the next.
class SearchHighlighterTest : public QObject {
    Q_OBJECT

private slots:
    void occurrencesAreEditorPositions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QString>("ranges");
        QTest::newRow("han and latin, any case") << "今天ABC和abc还有AbC。" << "abc" << "[2,5) [6,9) [11,14)";
        QTest::newRow("typed in capitals") << "NoteBook notebook" << "NOTEBOOK" << "[0,8) [9,17)";
        QTest::newRow("han text") << "墨笺锦匣锦匣" << "锦匣" << "[2,4) [4,6)";
        QTest::newRow("percent") << "打折50%，50%" << "50%" << "[2,5) [6,9)";
        QTest::newRow("underscore is no wildcard") << "a_b axb" << "a_b" << "[0,3)";
        QTest::newRow("brackets and quote") << "见[注]：it's" << "[注]" << "[1,4)";
        QTest::newRow("quote") << "见[注]：it's" << "IT'S" << "[5,9)";
        QTest::newRow("regex characters") << "a.*b axb a.*B" << ".*b" << "[1,4) [10,13)";
        QTest::newRow("backslash") << "c:\\tmp\\x" << "\\" << "[2,3) [6,7)";
        QTest::newRow("after surrogate pairs") << "😀a😀A" << "a" << "[2,3) [5,6)";
        QTest::newRow("surrogate pair in the needle") << "x😀Y😀y" << "😀y" << "[1,4) [4,7)";
        QTest::newRow("kelvin sign for k") << "\u212Aey中KEY" << "key" << "[0,3) [4,7)";
        QTest::newRow("k for kelvin sign") << "中\u212A中k" << "\u212A" << "[1,2) [3,4)";
        QTest::newRow("case beyond the basic plane") << "a\U00010400b" << "\U00010428B" << "[1,4)";
        QTest::newRow("overlapping") << "aaaa" << "aa" << "[0,2) [1,3) [2,4)";
        QTest::newRow("over line ends") << "ab\nab\r\nab" << "ab" << "[0,2) [3,5) [6,8)";
        QTest::newRow("no occurrence") << "abc" << "abd" << "";
        QTest::newRow("empty needle") << "abc" << "" << "";
    }
    void occurrencesAreEditorPositions()
    {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        QFETCH(QString, ranges);
        Editor e(text);
        e.highlighter->setSearchText(needle);
        QCOMPARE(rangesText(e.highlighter->occurrences()), ranges);
        // All of a short text is on screen: every occurrence is painted.
        QCOMPARE(highlightedText(e.editor), ranges);
        // Display only: the text is what it was, and nothing counts as an edit.
        QVERIFY(!e.editor.document()->isModified());
        QVERIFY(!e.editor.document()->isUndoAvailable());
    }

    // A long text is searched a piece at a time: every occurrence is found
    // once, wherever a piece ends (in it, before a surrogate pair, on a line
    // end), as a search of the whole text finds it. The needle occurs across
    // every line end of over a million units.
    void aLongTextIsFoundWhole()
    {
        QString text;
        for (int line = 0; line < 150000; ++line)
            text += QStringLiteral("abcde😀\n");
        Editor e(text);
        e.highlighter->setSearchText(QStringLiteral("E😀\nAB"));
        const std::vector<TextRange> fresh = freshOccurrences(e.editor, QStringLiteral("E😀\nAB"));
        QCOMPARE(fresh.size(), std::size_t(150000 - 1));
        QVERIFY(e.highlighter->occurrences() == fresh);
    }

    void aLoneSurrogateCountsAsOneUnit()
    {
        Editor e(QString(QChar(0xD800)) + QStringLiteral("ab") + QString(QChar(0xDC00)) + QStringLiteral("AB"));
        e.highlighter->setSearchText(QStringLiteral("ab"));
        QCOMPARE(rangesText(e.highlighter->occurrences()), QStringLiteral("[1,3) [4,6)"));
    }

    // Random typing, deleting, pasting, undoing and new texts: after each,
    // the occurrences are those of a fresh search.
    void editsKeepTheOccurrencesOfAFreshSearch_data()
    {
        QTest::addColumn<QString>("needle");
        QTest::newRow("latin") << "aB";
        QTest::newRow("han and latin") << "a中";
        QTest::newRow("surrogate pair") << "😀a";
        QTest::newRow("kelvin sign") << "kA";
        QTest::newRow("over a line end") << "a\nb";
        QTest::newRow("repeated letter") << "aaa";
        // What a surrogate cut off from its pair reads as: a window of the
        // text must never cut a pair.
        QTest::newRow("question mark") << "?";
    }
    void editsKeepTheOccurrencesOfAFreshSearch()
    {
        QFETCH(QString, needle);
        const QStringList pieces = {"a", "A", "b", "B", "中", "😀", "\n", "k", "\u212A",
                                    "aB", "a中", "😀a", "xyz", "?"};
        QRandomGenerator random(20240611);
        Editor e(QStringLiteral("aB中😀a\nkA"));
        e.highlighter->setSearchText(needle);
        for (int step = 0; step < 600; ++step) {
            const int length = e.editor.document()->characterCount() - 1;
            QTextCursor cursor(e.editor.document());
            const int action = random.bounded(10);
            if (action < 5) {
                QString inserted;
                for (int i = random.bounded(1, 4); i > 0; --i)
                    inserted += pieces[random.bounded(int(pieces.size()))];
                cursor.setPosition(random.bounded(length + 1));
                cursor.insertText(inserted);
            } else if (action < 8 && length > 0) {
                const int from = random.bounded(length);
                cursor.setPosition(from);
                cursor.setPosition(std::min(length, from + random.bounded(1, 6)), QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            } else if (action < 9) {
                e.editor.undo();
            } else {
                QString text;
                for (int i = random.bounded(0, 30); i > 0; --i)
                    text += pieces[random.bounded(int(pieces.size()))];
                e.editor.setPlainText(text);
            }
            const std::vector<TextRange> expected = freshOccurrences(e.editor, needle);
            if (e.highlighter->occurrences() != expected)
                QFAIL(qPrintable(QStringLiteral("step %1, text %2: %3 instead of %4")
                                     .arg(step)
                                     .arg(e.editor.toPlainText(), rangesText(e.highlighter->occurrences()),
                                          rangesText(expected))));
        }
    }

    void anEditInsideAnOccurrenceRemovesOnlyThatOne()
    {
        Editor e(QStringLiteral("abc 中abc中 ABC"));
        e.highlighter->setSearchText(QStringLiteral("abc"));
        e.editor.setFocus();
        QTextCursor cursor(e.editor.document());
        cursor.setPosition(6);
        e.editor.setTextCursor(cursor);
        QTest::keyClick(&e.editor, Qt::Key_X);
        QCOMPARE(e.editor.toPlainText(), QStringLiteral("abc 中axbc中 ABC"));
        QCOMPARE(rangesText(e.highlighter->occurrences()), QStringLiteral("[0,3) [11,14)"));
        QTRY_COMPARE(highlightedText(e.editor), QStringLiteral("[0,3) [11,14)"));
        // Typing right after an occurrence leaves it as it was.
        cursor.setPosition(3);
        e.editor.setTextCursor(cursor);
        QTest::keyClick(&e.editor, Qt::Key_C);
        QCOMPARE(rangesText(e.highlighter->occurrences()), QStringLiteral("[0,3) [12,15)"));
        QTRY_COMPARE(highlightedText(e.editor), QStringLiteral("[0,3) [12,15)"));
        // Deleting the x makes the broken one whole again.
        cursor.setPosition(8);
        e.editor.setTextCursor(cursor);
        QTest::keyClick(&e.editor, Qt::Key_Backspace);
        QTRY_COMPARE(highlightedText(e.editor), QStringLiteral("[0,3) [6,9) [11,14)"));
    }

    // Only what is on screen is painted, and it follows the scrolling.
    void onlyTheOccurrencesOnScreenArePainted()
    {
        QStringList lines;
        for (int i = 0; i < 3000; ++i)
            lines << QStringLiteral("第%1行 abc 和 ABC").arg(i);
        Editor e(lines.join(QLatin1Char('\n')), {300, 200});
        e.highlighter->setSearchText(QStringLiteral("abc"));
        QCOMPARE(e.highlighter->occurrences().size(), std::size_t(6000));
        const auto painted = [&] { return highlightedRanges(e.editor); };
        QVERIFY(!painted().empty());
        QVERIFY(painted().size() < 100);
        QCOMPARE(painted().front(), e.highlighter->occurrences().front());

        e.editor.verticalScrollBar()->setValue(e.editor.verticalScrollBar()->maximum());
        QTRY_COMPARE(painted().back(), e.highlighter->occurrences().back());
        QVERIFY(painted().size() < 100);
        // Each painted one is really on screen.
        for (const TextRange& r : painted()) {
            QTextCursor cursor(e.editor.document());
            cursor.setPosition(r.end);
            QVERIFY(e.editor.cursorRect(cursor).bottom() >= 0);
            cursor.setPosition(r.begin);
            QVERIFY(e.editor.cursorRect(cursor).top() <= e.editor.viewport()->height());
        }
    }

    void nextAndPreviousWrapAround()
    {
        Editor e(QStringLiteral("abc 中ABC x aBc"));
        e.highlighter->setSearchText(QStringLiteral("abc"));
        const auto step = [&](bool forward) {
            forward ? e.highlighter->selectNext() : e.highlighter->selectPrevious();
            return selectionText(e.editor);
        };
        // From the cursor at the start: the first one, then on, and around.
        QCOMPARE(step(true), QStringLiteral("[0,3)"));
        QCOMPARE(step(true), QStringLiteral("[5,8)"));
        QCOMPARE(step(true), QStringLiteral("[11,14)"));
        QCOMPARE(step(true), QStringLiteral("[0,3)"));
        QCOMPARE(step(false), QStringLiteral("[11,14)"));
        QCOMPARE(step(false), QStringLiteral("[5,8)"));
        // From a cursor in the middle of the text, without a selection.
        QTextCursor cursor(e.editor.document());
        cursor.setPosition(9);
        e.editor.setTextCursor(cursor);
        QCOMPARE(step(true), QStringLiteral("[11,14)"));
        e.editor.setTextCursor(cursor);
        QCOMPARE(step(false), QStringLiteral("[5,8)"));
        // The selected one is painted in a colour of its own.
        const QList<QTextEdit::ExtraSelection> shown = e.editor.extraSelections();
        QCOMPARE(shown.size(), 3);
        QVERIFY(shown[1].format.background() != shown[0].format.background());
        QCOMPARE(shown[0].format.background(), shown[2].format.background());
        QVERIFY(!e.editor.document()->isModified());
    }

    void withoutAnOccurrenceTheCursorStays()
    {
        Editor e(QStringLiteral("nothing to see"));
        e.highlighter->setSearchText(QStringLiteral("abc"));
        QTextCursor cursor(e.editor.document());
        cursor.setPosition(4);
        e.editor.setTextCursor(cursor);
        e.highlighter->selectNext();
        e.highlighter->selectPrevious();
        e.highlighter->revealFirst();
        QCOMPARE(selectionText(e.editor), QStringLiteral("[4,4)"));
        QCOMPARE(e.editor.extraSelections().size(), 0);
    }

    void revealingBringsAFarOccurrenceOnScreen()
    {
        const QString text =
            QStringLiteral("填充\n").repeated(500) + QStringLiteral("在这里abc") + QStringLiteral("\n填充").repeated(500);
        Editor e(text, {300, 200});
        e.highlighter->setSearchText(QStringLiteral("ABC"));
        e.highlighter->revealFirst();
        const int begin = e.highlighter->occurrences().front().begin;
        QCOMPARE(selectionText(e.editor), rangesText({{begin, begin}}));
        QVERIFY(e.editor.viewport()->rect().contains(e.editor.cursorRect()));
        QTRY_COMPARE(highlightedText(e.editor), rangesText(e.highlighter->occurrences()));
    }

    void anEmptySearchTextRemovesTheHighlights()
    {
        Editor e(QStringLiteral("abc abc"));
        e.highlighter->setSearchText(QStringLiteral("abc"));
        QCOMPARE(e.editor.extraSelections().size(), 2);
        e.highlighter->setSearchText(QString());
        QVERIFY(e.highlighter->occurrences().empty());
        QCOMPARE(e.editor.extraSelections().size(), 0);
        // And edits no longer look for it.
        QTextCursor(e.editor.document()).insertText(QStringLiteral("abc"));
        QVERIFY(e.highlighter->occurrences().empty());
    }
};

MJJX_TEST(SearchHighlighterTest)
#include "SearchHighlighterTest.moc"
