/*
 * Drives the notebook window's search the way a user does and checks its effect on the entry
 * table's filter, on the grid's titles and on the 筛选 mark column of 墨笺锦匣 in the file. A search
 * picks a field (标题, 内容 or the combined 综合), fills the search box and runs it with Return or a
 * click in the box. In a group, the combined search marks the matching rows and filters on the
 * mark, so several tests check that the marks follow posts and survive a refused update. init and
 * cleanup drain the reported errors, so a test fails on any error it did not take itself.
 */
#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "store/notebook/Schema.h"
#include "support/Choosing.h"
#include "support/ModalAnswerer.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QPushButton>
#include <QTest>

namespace settingColumn = store::schema::settings;

using testsupport::gridTitles;
using testsupport::openNotebookWindow;

namespace {

// Every entry is a near miss for some search: the word in the title only, in
// the text only, in another group, in another case.
void fillSearchNotebook(TestNotebook& notebook)
{
    // Group 0 acts as "all": its searches carry no 分组 term in the expected filters below.
    notebook.setGroups({{0, QStringLiteral("全部")}, {1, QStringLiteral("工作")}, {2, QStringLiteral("生活")}});
    // Group 1 holds a title hit, a text hit in capitals and an entry with no hit; group 2 holds
    // one of each kind again, so a search inside group 1 must leave both of group 2's entries out.
    notebook.addEntry(1, QStringLiteral("abc报告"), QStringLiteral("无关"));
    notebook.addEntry(1, QStringLiteral("其他"), QStringLiteral("含有ABC的内容"));
    notebook.addEntry(1, QStringLiteral("无关"), QStringLiteral("无关"));
    notebook.addEntry(2, QStringLiteral("ABC生活"), QStringLiteral("x"));
    notebook.addEntry(2, QStringLiteral("y"), QStringLiteral("abc在内容里"));
}

// Runs one search: chooses the field, replaces the whole box text, then presses Return with the
// given modifiers.
void search(TForm_mjjx& window, const QString& field, const QString& text,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The field is chosen before the text is typed, so the Return below searches in that field.
    testsupport::chooseFromList(window.DBComboBox_sszd, field);
    window.DBEdit_ssnr->setFocus();
    // Selecting all first makes the typed text replace the old text instead of adding to it.
    window.DBEdit_ssnr->selectAll();
    // An empty text cannot be typed, so Delete clears the selection and leaves the box empty.
    if (text.isEmpty())
        QTest::keyClick(window.DBEdit_ssnr, Qt::Key_Delete);
    else
        testsupport::typeText(window.DBEdit_ssnr, text);
    QTest::keyClick(window.DBEdit_ssnr, Qt::Key_Return, modifiers);
}

// Reads the marks from the file, not from the grid, in rowid order, so a test can see marks on
// entries that the grid's filter hides.
QStringList markedTitles(TestNotebook& notebook)
{
    QStringList titles;
    for (const QStringList& row : notebook.rows(QStringLiteral("SELECT 标题 FROM 墨笺锦匣 WHERE 筛选 ORDER BY rowid")))
        titles << row.first();
    return titles;
}

}  // namespace

// Searching a group or all entries, by title, text or both.
class SearchTest : public QObject {
    Q_OBJECT

private slots:
    // Drops errors left by an earlier test so that cleanup judges only this one.
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    // One row per group and field, with the exact filter string the table must carry; matching
    // ignores case, so "all, title" finds both abc报告 and ABC生活.
    void eachKindOfSearch_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("group, title") << 1 << "标题" << "分组='1' and 标题 like %abc%" << QStringList{"abc报告"};
        QTest::newRow("group, text") << 1 << "内容" << "分组='1' and 内容 like %abc%" << QStringList{"其他"};
        // The combined search inside a group becomes a filter on the marks rather than a like on
        // each column.
        QTest::newRow("group, both") << 1 << "综合" << "筛选=true" << QStringList{"abc报告", "其他"};
        QTest::newRow("all, title") << 0 << "标题" << "标题 like %abc%" << QStringList{"abc报告", "ABC生活"};
        QTest::newRow("all, text") << 0 << "内容" << "内容 like %abc%" << QStringList{"其他", "y"};
        QTest::newRow("all, both") << 0 << "综合" << "标题 like %abc% or 内容 like %abc%"
                                   << QStringList{"abc报告", "其他", "ABC生活", "y"};
    }
    void eachKindOfSearch()
    {
        QFETCH(int, group);
        QFETCH(QString, field);
        QFETCH(QString, filter);
        QFETCH(QStringList, titles);
        TestNotebook notebook;
        fillSearchNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, group);
        auto window = openNotebookWindow(notebook);
        search(*window, field, QStringLiteral("abc"));
        QCOMPARE(window->ADOTable_mjjx.filter(), filter);
        QCOMPARE(gridTitles(*window), titles);
        // A search leaves the cursor on the first row of the result.
        QCOMPARE(window->ADOTable_mjjx.rowNumber(), 1);
        QVERIFY(!window->isGroupView());
        // The search changes neither the group selector nor the stored group.
        QCOMPARE(window->ADOTable_chshh.asInteger(settingColumn::kGroup), group);
    }

    // Marks set before the search on 无关 (group 1) and y (group 2) must be cleared, and only group
    // 1's two matches marked.
    void theCombinedSearchMarksExactlyTheGroupsMatches()
    {
        TestNotebook notebook;
        fillSearchNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, 1);
        notebook.exec(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选 = 1 WHERE 标题 IN ('无关', 'y')"));
        auto window = openNotebookWindow(notebook);
        search(*window, QStringLiteral("综合"), QStringLiteral("abc"));
        QCOMPARE(markedTitles(notebook), (QStringList{"abc报告", "其他"}));
    }

    // A third matching entry is added, so that removing the second one leaves a row for the cursor
    // to stay on.
    void theMarkedListFollowsEachPost()
    {
        TestNotebook notebook;
        fillSearchNotebook(notebook);
        notebook.addEntry(1, QStringLiteral("第三个abc"), QString());
        notebook.setSetting(settingColumn::kGroup, 1);
        auto window = openNotebookWindow(notebook);
        search(*window, QStringLiteral("综合"), QStringLiteral("abc"));
        QCOMPARE(gridTitles(*window), (QStringList{"abc报告", "其他", "第三个abc"}));

        // The second entry stops matching: it leaves, and the row number stays.
        window->ADOTable_mjjx.goToRow(2);
        // Row 2 is 其他, whose text holds ABC; replacing that text with 改掉了 and posting with
        // Button_bc makes it stop matching.
        window->DBMemo_nr->selectAll();
        testsupport::typeText(window->DBMemo_nr, QStringLiteral("改掉了"));
        QTest::mouseClick(window->Button_bc, Qt::LeftButton);
        QCOMPARE(gridTitles(*window), (QStringList{"abc报告", "第三个abc"}));
        // The row number stays 2, which now points at 第三个abc; its text is empty, hence the empty
        // memo below.
        QCOMPARE(window->ADOTable_mjjx.rowNumber(), 2);
        QCOMPARE(window->DBMemo_nr->toPlainText(), QString());
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE 标题 = '其他'")).toText(),
                 QStringLiteral("改掉了"));

        // A new text typed into the box (not searched yet) renews the marks.
        window->DBEdit_ssnr->selectAll();
        // Only the box changes here, with no Return, yet the next post renews the marks with 报告,
        // which only abc报告 contains.
        testsupport::typeText(window->DBEdit_ssnr, QStringLiteral("报告"));
        window->ADOTable_mjjx.first();
        window->DBMemo_nr->setFocus();
        testsupport::typeText(window->DBMemo_nr, QStringLiteral("!"));
        // The post comes from Ctrl+S in the memo on the first row, after typing a character there.
        QTest::keyClick(window->DBMemo_nr, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(gridTitles(*window), QStringList{"abc报告"});
    }

    // When the marks cannot be renewed after a post (the file refuses them),
    // the user is told that the entry was stored and the list did not
    // follow, never that the save failed; the entry is in the file, and
    // closing the window asks nothing about it.
    void aFailedRenewalIsNoFailedSave_data()
    {
        // Each row reaches a post of the changed first entry in another way.
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+S") << "save";
        QTest::newRow("a move to another group") << "move";
        QTest::newRow("closing the window") << "close";
    }
    // Once the search has marked two entries, the trigger makes every update of 筛选 in the file
    // fail with a known message.
    void aFailedRenewalIsNoFailedSave()
    {
        QFETCH(QString, how);
        TestNotebook notebook;
        fillSearchNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, 1);
        auto window = openNotebookWindow(notebook);
        search(*window, QStringLiteral("综合"), QStringLiteral("abc"));
        QCOMPARE(gridTitles(*window), (QStringList{"abc报告", "其他"}));
        notebook.exec(QStringLiteral("CREATE TRIGGER 拒绝 BEFORE UPDATE OF 筛选 ON 墨笺锦匣 "
                                     "BEGIN SELECT RAISE(ABORT, '标记写不进去'); END"));

        // The first entry stops matching, so its mark would have to go.
        const store::Value id = notebook.scalar(QStringLiteral("SELECT rowid FROM 墨笺锦匣 WHERE 标题 = 'abc报告'"));
        // Reads the group, title and text of abc报告's row straight from the file by its rowid.
        const auto stored = [&] {
            return notebook.rows(QStringLiteral("SELECT 分组, 标题, 内容 FROM 墨笺锦匣 WHERE rowid = ?1"), {id}).value(0);
        };
        // Typing in the grid replaces the first entry's title, so it no longer matches abc and its
        // mark would have to go.
        QStringList expected{"1", "已改", "无关"};
        if (how == "move") {
            // A move to group 生活 keeps the title and text and changes only the stored group to 2.
            testsupport::chooseFromList(window->DBLookupComboBox_zhdfz, QStringLiteral("生活"));
            expected = QStringList{"2", "abc报告", "无关"};
        } else {
            window->DBGrid_bg->setFocus();
            testsupport::typeText(window->DBGrid_bg, QStringLiteral("已改"));
            if (how == "save") {
                QTest::keyClick(window->DBGrid_bg, Qt::Key_S, Qt::ControlModifier);
            } else {
                // The answerer records any modal dialog that closing raises; none may appear.
                testsupport::ModalAnswerer answerer;
                window->close();
                QVERIFY2(answerer.messages().isEmpty(), qPrintable(answerer.texts().join("; ")));
                QVERIFY(!window->isVisible());
                QCOMPARE(stored(), expected);
                // The close path returns before taking errors, so cleanup's check requires that
                // closing reported none.
                return;
            }
        }
        // The save and the move each report exactly one error, which names both the stored post
        // and the trigger's message.
        const QStringList errors = testsupport::takeReportedErrors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(QStringLiteral("已保存，但列表没能按搜索更新")), qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(QStringLiteral("标记写不进去")), qPrintable(errors.first()));
        QCOMPARE(stored(), expected);
        // After the refused renewal the table is back in browse state rather than left editing.
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Browse);
        // The marks are as they were: the list did not follow.
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣 WHERE 筛选")).toInteger(), 2);
    }

    // Two title clicks give a descending sort by title; a search and then a post must keep both
    // the sort and its ▼ caption.
    void theSortAndItsCaptionSurviveTheRenewals()
    {
        TestNotebook notebook;
        fillSearchNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, 1);
        auto window = openNotebookWindow(notebook);
        window->DBGrid_bgTitleClick();
        window->DBGrid_bgTitleClick();
        QCOMPARE(window->DBGrid_bg->columnTitle(0), QStringLiteral("标题 ▼"));
        search(*window, QStringLiteral("综合"), QStringLiteral("abc"));
        QCOMPARE(gridTitles(*window), (QStringList{"abc报告", "其他"}));  // descending: Latin after Han
        window->DBMemo_nr->setFocus();
        // Adding abc to the current entry's text keeps it a match, so the renewal after Ctrl+S
        // keeps the same two rows.
        testsupport::typeText(window->DBMemo_nr, QStringLiteral("abc"));
        QTest::keyClick(window->DBMemo_nr, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(window->ADOTable_mjjx.sort(), QStringLiteral("标题 DESC"));
        QCOMPARE(window->DBGrid_bg->columnTitle(0), QStringLiteral("标题 ▼"));
        QCOMPARE(gridTitles(*window), (QStringList{"abc报告", "其他"}));
    }

    // Adding an entry is refused while a search result is shown and works again once an empty
    // search restores the group view.
    void anEmptySearchTextBringsTheGroupBackAndAddWorksAgain()
    {
        TestNotebook notebook;
        fillSearchNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, 1);
        auto window = openNotebookWindow(notebook);
        search(*window, QStringLiteral("标题"), QStringLiteral("abc"));
        const auto count = [&] { return notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣")).toInteger(); };
        QTest::mouseClick(window->Button_zj, Qt::LeftButton);
        QCOMPARE(count(), 5);  // refused on a search result

        // An empty search text returns to the group's filter 分组='1' and its three entries.
        search(*window, QStringLiteral("标题"), QString());
        QVERIFY(window->isGroupView());
        QCOMPARE(window->ADOTable_mjjx.filter(), QStringLiteral("分组='1'"));
        QCOMPARE(gridTitles(*window).size(), 3);
        QTest::mouseClick(window->Button_zj, Qt::LeftButton);
        QCOMPARE(count(), 6);
    }

    // The stored field and text fill the controls at start without searching: all five entries
    // show in group 0.
    void aClickInTheBoxSearchesWithTheTextInIt()
    {
        TestNotebook notebook;
        fillSearchNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, 0);
        notebook.setSetting(settingColumn::kSearchField, QStringLiteral("标题"));
        notebook.setSetting(settingColumn::kSearchText, QStringLiteral("生活"));
        auto window = openNotebookWindow(notebook);
        QCOMPARE(gridTitles(*window).size(), 5);  // the search is not run at start
        // A click in the box runs the search with the text already in it, giving ABC生活 only.
        QTest::mouseClick(window->DBEdit_ssnr, Qt::LeftButton);
        QCOMPARE(gridTitles(*window), QStringList{"ABC生活"});
        // Another field changes nothing until the search runs again.
        testsupport::chooseFromList(window->DBComboBox_sszd, QStringLiteral("内容"));
        QCOMPARE(gridTitles(*window), QStringList{"ABC生活"});
    }

    // The modifiers are kept as int in the test data and turned back into flags when the search is
    // run.
    void enterWithModifiersSearchesToo_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("shift") << int(Qt::ShiftModifier);
        QTest::newRow("ctrl") << int(Qt::ControlModifier);
        QTest::newRow("alt") << int(Qt::AltModifier);
    }
    void enterWithModifiersSearchesToo()
    {
        QFETCH(int, modifiers);
        TestNotebook notebook;
        fillSearchNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, 0);
        auto window = openNotebookWindow(notebook);
        search(*window, QStringLiteral("标题"), QStringLiteral("abc"), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(gridTitles(*window), (QStringList{"abc报告", "ABC生活"}));
    }

    // Texts that mean something to a filter or to SQL are matched literally,
    // by the filter and by the marking statement alike.
    void specialTextsAreMatchedLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hit");
        QTest::addColumn<QString>("miss");
        // Each row gives a text, a title that contains it literally and a title that would match
        // only if the text were read as a pattern, wildcard or keyword.
        QTest::newRow("single quote") << "it's" << "x it's y" << "its";
        QTest::newRow("percent") << "50%" << "打折50%" << "5000";
        QTest::newRow("underscore") << "a_b" << "a_b" << "axb";
        QTest::newRow("brackets") << "[a]" << "x[a]" << "a";
        QTest::newRow("blanks") << "a b" << "1a b2" << "ab";
        QTest::newRow("and") << "x and y" << "x and y" << "x y";
        // or is found inside for, so it is taken as letters and not as a keyword.
        QTest::newRow("or") << "or" << "for" << "o r";
        QTest::newRow("backslash") << "c:\\tmp" << "c:\\tmp\\a" << "c:tmp";
        // 10000 z's are found inside 10001 z's but not in 9999, so the whole long text is
        // compared.
        QTest::newRow("long") << QString(10000, QLatin1Char('z')) << QString(10001, QLatin1Char('z'))
                              << QString(9999, QLatin1Char('z'));
    }
    // Each text is tried by title and combined, in group 0 and group 1, on a fresh notebook each
    // time.
    void specialTextsAreMatchedLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QString, hit);
        QFETCH(QString, miss);
        for (const QString& field : {QStringLiteral("标题"), QStringLiteral("综合")}) {
            for (int group : {0, 1}) {
                TestNotebook notebook;
                notebook.setGroups({{0, QStringLiteral("全部")}, {1, QStringLiteral("工作")}});
                notebook.addEntry(1, hit, QString());
                notebook.addEntry(1, miss, QString());
                // This entry carries the hit in its text only, so only the combined search may
                // find it.
                notebook.addEntry(1, QStringLiteral("正文里有"), hit);
                notebook.setSetting(settingColumn::kGroup, group);
                auto window = openNotebookWindow(notebook);
                testsupport::chooseFromList(window->DBComboBox_sszd, field);
                // setText puts the whole text into the box at once instead of typing it key by
                // key.
                window->DBEdit_ssnr->setText(text);
                QTest::keyClick(window->DBEdit_ssnr, Qt::Key_Return);
                const QStringList expected = field == QStringLiteral("标题") ? QStringList{hit}
                                                                             : QStringList{hit, QStringLiteral("正文里有")};
                QCOMPARE(gridTitles(*window), expected);
            }
        }
    }

    // Row 3 is 无关 in group 1; typing abc into its text is not yet posted when the box is clicked.
    void aChangeBeingTypedIsStoredBeforeTheCombinedSearch()
    {
        TestNotebook notebook;
        fillSearchNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, 1);
        notebook.setSetting(settingColumn::kSearchField, QStringLiteral("综合"));
        notebook.setSetting(settingColumn::kSearchText, QStringLiteral("abc"));
        auto window = openNotebookWindow(notebook);
        window->ADOTable_mjjx.goToRow(3);  // 无关
        window->DBMemo_nr->setFocus();
        testsupport::typeText(window->DBMemo_nr, QStringLiteral("abc"));
        QTest::mouseClick(window->DBEdit_ssnr, Qt::LeftButton);
        // The click first stores the typed change (the text becomes abc无关) and only then marks, so
        // 无关 joins the result.
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE rowid = 3")).toText(),
                 QStringLiteral("abc无关"));
        QCOMPARE(gridTitles(*window), (QStringList{"abc报告", "其他", "无关"}));
    }

    // y is marked beforehand, and the trigger refuses only updates that set a mark to 1.
    void aFailedMarkingLeavesTheOldMarksAndTheList()
    {
        TestNotebook notebook;
        fillSearchNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, 1);
        notebook.exec(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选 = 1 WHERE 标题 = 'y'"));
        auto window = openNotebookWindow(notebook);
        notebook.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF 筛选 ON 墨笺锦匣 WHEN NEW.筛选 = 1 "
                                     "BEGIN SELECT RAISE(ABORT, 'no marks today'); END"));
        // The new marks cannot be written, so exactly one error with the trigger's message is
        // reported.
        search(*window, QStringLiteral("综合"), QStringLiteral("abc"));
        const QStringList errors = testsupport::takeReportedErrors();
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(QLatin1String("no marks today")));
        // The old mark on y stays and the grid still shows the group's three entries.
        QCOMPARE(markedTitles(notebook), QStringList{"y"});
        QCOMPARE(gridTitles(*window).size(), 3);
    }
};

// Registers the test class with the shared test main; the moc include provides the Q_OBJECT code
// for a class declared in a .cpp file.
MJJX_TEST(SearchTest)
#include "SearchTest.moc"
