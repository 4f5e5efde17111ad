/*
 * Tests search highlighting in the notebook window's editor and the F3 and Shift+F3 moves between
 * occurrences. Each test fills the same small notebook, opens the window and runs a search by
 * choosing a field, typing in the search box and pressing Return. It then compares the
 * highlighter's occurrences, the ranges the editor paints and the editor's selection, all written
 * as "[begin,end)" text. Several tests read the stored text straight from the data file to show
 * that highlighting and stepping start no edit and change nothing, while typing still stores
 * exactly what was typed.
 */
#include "HighlightRanges.h"

#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "controls/SearchHighlighter.h"
#include "store/notebook/Schema.h"
#include "support/Choosing.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace settingColumn = store::schema::settings;

using testsupport::gridTitles;
using testsupport::openNotebookWindow;

namespace {

const QString kReportTitle = QStringLiteral("周报ABC");
// The word sits at 7, 11 and 17, three units each; the title holds it too, so this entry matches
// on any field.
const QString kReport = QStringLiteral("Qt编程：写了abc与ABC，还有aBc。");
// Where "abc" is in kReport, in any case.
const QString kReportRanges = QStringLiteral("[7,10) [11,14) [17,20)");

// Group 1 lists an entry that holds the word in its title and three times,
// in three letter cases, in its text, then one that holds it in its title
// only; group 2 one more with the word in its text.
void fillNotebook(TestNotebook& notebook)
{
    // Group 0 is the whole list; groups 1 and 2 split the three entries two to one.
    notebook.setGroups({{0, QStringLiteral("全部")}, {1, QStringLiteral("工作")}, {2, QStringLiteral("生活")}});
    notebook.addEntry(1, kReportTitle, kReport);
    notebook.addEntry(1, QStringLiteral("abc标题"), QStringLiteral("正文无关"));
    notebook.addEntry(2, QStringLiteral("y"), QStringLiteral("abc在内容里"));
    // The window opens on group 1 unless a test sets another group.
    notebook.setSetting(settingColumn::kGroup, 1);
}

// Searches the way a user does: picks the field from the combo box, fills the search box and
// presses Return in it.
void search(TForm_mjjx& window, const QString& field, const QString& text)
{
    testsupport::chooseFromList(window.DBComboBox_sszd, field);
    window.DBEdit_ssnr->setFocus();
    window.DBEdit_ssnr->setText(text);
    QTest::keyClick(window.DBEdit_ssnr, Qt::Key_Return);
}

// Reads the text from the data file by title, so it shows what was stored rather than what the
// editor holds.
QString storedText(TestNotebook& notebook, const QString& title)
{
    return notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE 标题 = ?"), {title}).toText();
}

// Sends F3 to whichever widget has the focus, so the key has to be handled by the window wherever
// the focus is.
void pressInWindow(Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, modifiers);
}

}  // namespace

// The notebook window shows in the editor where a search of the texts found
// its text, and F3 and Shift+F3 go from one occurrence to the next.
class HighlightTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void eachKindOfSearchHighlights_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("ranges");
        QTest::newRow("group, text") << 1 << "内容" << kReportRanges;
        QTest::newRow("group, both") << 1 << "综合" << kReportRanges;
        // Group 0 rows search the whole notebook; the report is still the entry shown, with the
        // same ranges.
        QTest::newRow("all, text") << 0 << "内容" << kReportRanges;
        QTest::newRow("all, both") << 0 << "综合" << kReportRanges;
        // The shown entry holds the word in its text too.
        QTest::newRow("group, title") << 1 << "标题" << "";
        QTest::newRow("all, title") << 0 << "标题" << "";
    }
    void eachKindOfSearchHighlights()
    {
        QFETCH(int, group);
        QFETCH(QString, field);
        QFETCH(QString, ranges);
        TestNotebook notebook;
        fillNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, group);
        auto window = openNotebookWindow(notebook);
        search(*window, field, QStringLiteral("ABC"));
        DBMemo& memo = *window->DBMemo_nr;
        QCOMPARE(memo.toPlainText(), kReport);
        QCOMPARE(rangesText(memo.searchHighlighter().occurrences()), ranges);
        QTRY_COMPARE(highlightedText(memo), ranges);
        // After a search the cursor stands at the start of the first occurrence with nothing
        // selected.
        if (!ranges.isEmpty())
            QCOMPARE(selectionText(memo), QStringLiteral("[7,7)"));  // at the first one
        // Display only: no edit, and the file holds what it held.
        QVERIFY(!window->ADOTable_mjjx.isEditing());
        QVERIFY(!memo.document()->isModified());
        QCOMPARE(storedText(notebook, kReportTitle), kReport);
    }

    // F3 is the window's: it works wherever the focus is, and leaves it there.
    void f3AndShiftF3GoRoundTheOccurrences_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("grid") << "DBGrid_bg";
        QTest::newRow("editor") << "DBMemo_nr";
        QTest::newRow("search box") << "DBEdit_ssnr";
    }
    void f3AndShiftF3GoRoundTheOccurrences()
    {
        QFETCH(QString, focus);
        TestNotebook notebook;
        fillNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        search(*window, QStringLiteral("内容"), QStringLiteral("abc"));
        // Looked up by object name, so the names in the data rows must match the window's widget
        // names.
        auto* target = window->findChild<QWidget*>(focus);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        const DBMemo& memo = *window->DBMemo_nr;
        // F3 from the cursor at 7 selects the first occurrence, then each next one, and after the
        // last wraps back to the first.
        const QStringList expected = {"[7,10)", "[11,14)", "[17,20)", "[7,10)"};
        for (const QString& selection : expected) {
            pressInWindow();
            QCOMPARE(selectionText(memo), selection);
        }
        // From the first occurrence Shift+F3 wraps to the last, then steps back one more.
        pressInWindow(Qt::ShiftModifier);
        QCOMPARE(selectionText(memo), QStringLiteral("[17,20)"));
        pressInWindow(Qt::ShiftModifier);
        QCOMPARE(selectionText(memo), QStringLiteral("[11,14)"));
        QCOMPARE(QApplication::focusWidget(), target);
        QVERIFY(!window->ADOTable_mjjx.isEditing());
        QCOMPARE(storedText(notebook, kReportTitle), kReport);
    }

    void anEntryWithoutAnOccurrenceHasNothingToGoTo()
    {
        TestNotebook notebook;
        fillNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        search(*window, QStringLiteral("综合"), QStringLiteral("abc"));
        // Combined search in group 1: the report matches in title and text, "abc标题" in its title
        // only; the group-2 entry is not listed.
        QCOMPARE(gridTitles(*window), (QStringList{kReportTitle, "abc标题"}));
        window->DBGrid_bg->setFocus();
        // Moves to the second entry, whose text holds no occurrence.
        QTest::keyClick(window->DBGrid_bg, Qt::Key_Down);
        const DBMemo& memo = *window->DBMemo_nr;
        QCOMPARE(memo.toPlainText(), QStringLiteral("正文无关"));
        QTRY_COMPARE(highlightedText(memo), QString());
        // With nothing to go to, F3 and Shift+F3 must leave the selection where it was.
        const QString before = selectionText(memo);
        pressInWindow();
        pressInWindow(Qt::ShiftModifier);
        QCOMPARE(selectionText(memo), before);
        // Back on the first entry, its occurrences are there again.
        QTest::keyClick(window->DBGrid_bg, Qt::Key_Up);
        QTRY_COMPARE(highlightedText(memo), kReportRanges);
    }

    void highlightsGoWhenTheListIsAGroupAgain_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("empty search text") << "empty";
        QTest::newRow("another group") << "group";
        QTest::newRow("compaction") << "compaction";
    }
    void highlightsGoWhenTheListIsAGroupAgain()
    {
        QFETCH(QString, how);
        TestNotebook notebook;
        fillNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        search(*window, QStringLiteral("综合"), QStringLiteral("abc"));
        DBMemo& memo = *window->DBMemo_nr;
        QTRY_COMPARE(highlightedText(memo), kReportRanges);
        // Each of the three ways must leave a group view with no occurrences, which the checks
        // after the branches require.
        if (how == QLatin1String("empty")) {
            search(*window, QStringLiteral("综合"), QString());
        } else if (how == QLatin1String("group")) {
            // Its one entry holds the word in its text.
            testsupport::chooseFromList(window->DBLookupComboBox_fz, QStringLiteral("生活"));
            // That group's only entry holds the word in its text, so finding no highlight shows
            // that highlights come from a search, not from the text alone.
            QCOMPARE(memo.toPlainText(), QStringLiteral("abc在内容里"));
        } else {
            // The test closes its own reader on the file before the compaction button is clicked.
            notebook.closeReader();
            QTest::mouseClick(window->Button_ys, Qt::LeftButton);
        }
        QVERIFY(window->isGroupView());
        QVERIFY(memo.searchHighlighter().occurrences().empty());
        QTRY_COMPARE(highlightedText(memo), QString());
        const QString before = selectionText(memo);
        // With the occurrences gone, F3 has nothing to select.
        pressInWindow();
        QCOMPARE(selectionText(memo), before);
    }

    void theHighlightsFollowTheTyping()
    {
        TestNotebook notebook;
        fillNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        search(*window, QStringLiteral("内容"), QStringLiteral("abc"));
        DBMemo& memo = *window->DBMemo_nr;
        memo.setFocus();
        QTextCursor cursor = memo.textCursor();
        cursor.setPosition(12);  // inside "ABC"
        memo.setTextCursor(cursor);
        // Typing x at 12 turns ABC into AxBC, which no longer matches, and moves aBc one unit on,
        // from [17,20) to [18,21).
        testsupport::typeText(&memo, QStringLiteral("x"));
        QTRY_COMPARE(highlightedText(memo), QStringLiteral("[7,10) [18,21)"));
        cursor.movePosition(QTextCursor::End);
        memo.setTextCursor(cursor);
        // The text is now 22 units long, so 再加 takes 22 and 23 and the new ABC lands at [24,27).
        testsupport::typeText(&memo, QStringLiteral("再加ABC"));
        QTRY_COMPARE(highlightedText(memo), QStringLiteral("[7,10) [18,21) [24,27)"));
        // Typing works as ever: what is stored is exactly what was typed.
        QVERIFY(window->ADOTable_mjjx.isEditing());
        // Ctrl+S stores the edit; the file must then hold the typed text exactly.
        QTest::keyClick(&memo, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(storedText(notebook, kReportTitle),
                 QStringLiteral("Qt编程：写了abc与AxBC，还有aBc。再加ABC"));
    }

    void movingToAnEntryBringsItsFirstOccurrenceIntoView()
    {
        TestNotebook notebook;
        fillNotebook(notebook);
        // Each filler line is five characters plus a newline, six units, so after 400 of them and
        // 这里有 the word starts at 2403, far below the first screen.
        notebook.addEntry(1, QStringLiteral("长文"),
                          QStringLiteral("填充的一行\n").repeated(400) + QStringLiteral("这里有abc") +
                              QStringLiteral("\n后面的一行").repeated(400));
        auto window = openNotebookWindow(notebook);
        search(*window, QStringLiteral("内容"), QStringLiteral("abc"));
        // Text search only: the entry that holds the word in its title alone is not listed.
        QCOMPARE(gridTitles(*window), (QStringList{kReportTitle, "长文"}));
        DBMemo& memo = *window->DBMemo_nr;
        // The report's text is short, so the editor starts unscrolled.
        QCOMPARE(memo.verticalScrollBar()->value(), 0);
        window->DBGrid_bg->setFocus();
        QTest::keyClick(window->DBGrid_bg, Qt::Key_Down);
        const int begin = 400 * 6 + 3;
        QCOMPARE(rangesText(memo.searchHighlighter().occurrences()), rangesText({{begin, begin + 3}}));
        // Moving to the entry puts the cursor at the start of its only occurrence, and the editor
        // must scroll so that the cursor is inside the viewport.
        QCOMPARE(selectionText(memo), rangesText({{begin, begin}}));
        QVERIFY(memo.verticalScrollBar()->value() > 0);
        QVERIFY(memo.viewport()->rect().contains(memo.cursorRect()));
        QTRY_COMPARE(highlightedText(memo), rangesText({{begin, begin + 3}}));
        QVERIFY(!window->ADOTable_mjjx.isEditing());
    }

    // The marks are renewed with the text in the box when an entry is stored
    // under the combined search; the highlights follow that text too.
    void aRenewalOfTheMarksHighlightsTheNewText()
    {
        TestNotebook notebook;
        fillNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        search(*window, QStringLiteral("综合"), QStringLiteral("abc"));
        // Only the box text changes; Return is not pressed.
        window->DBEdit_ssnr->setText(QStringLiteral("编程"));
        DBMemo& memo = *window->DBMemo_nr;
        QTextCursor cursor = memo.textCursor();
        cursor.movePosition(QTextCursor::End);
        memo.setTextCursor(cursor);
        testsupport::typeText(&memo, QStringLiteral("!"));
        // Storing under the combined search renews the marks with 编程: only the report's text holds
        // it, at [2,4).
        QTest::keyClick(&memo, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(gridTitles(*window), QStringList{kReportTitle});
        QTRY_COMPARE(highlightedText(memo), QStringLiteral("[2,4)"));
    }
};

MJJX_TEST(HighlightTest)
#include "HighlightTest.moc"
