/*
 * Tests that closing the notebook window saves its state and what was typed. Closing writes the
 * group, the sort, the row offset and the frame geometry to the settings, and a second window
 * opened on the same notebook reads them back. The normal place is saved even when the window is
 * maximised. An edit still being typed in the grid or the editor is stored on close. A settings
 * write that fails is reported once and does not keep the window open. Each test fills a
 * TestNotebook with the small notebook, opens a window with openNotebookWindow, closes it and
 * reads the results through notebook.setting or SQL.
 */
#include "support/SmallNotebook.h"

#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "store/notebook/Schema.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "support/Typing.h"
#include "windows/base/WindowGeometry.h"

#include <QPushButton>
#include <QTest>

namespace settingColumn = store::schema::settings;

using testsupport::openNotebookWindow;

// Closing the window saves the settings, and never loses what was typed.
class ShutdownTest : public QObject {
    Q_OBJECT

private slots:
    // Drains errors left from earlier tests, so a later takeReportedErrors sees only this test's;
    // the tests here check the reported errors themselves where they matter.
    void init() { testsupport::takeReportedErrors(); }

    void closingSavesPlaceSizeSortGroupAndPosition()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        window->DBLookupComboBox_fz->setFocus();
        // From 工作, Down moves the selector to the next group, 生活, whose id the settings later hold
        // as 2.
        QTest::keyClick(window->DBLookupComboBox_fz, Qt::Key_Down);  // 生活
        // The first title click sorts ascending and the second flips it, so the sort is saved as
        // "标题 DESC" and the reopened grid's caption is "标题 ▼".
        window->DBGrid_bgTitleClick();
        window->DBGrid_bgTitleClick();  // descending: 旅行, 菜谱
        // Row numbers start at 1, so row 2 is saved as offset 1 (row number minus one).
        window->ADOTable_mjjx.goToRow(2);
        // setGeometry places the client area, while the settings hold the outer frame, so the
        // expected values are read from frameGeometry after closing rather than taken from these
        // numbers.
        window->setGeometry(30, 40, 700, 500);
        // The close button ends the window and runs the save; the window being hidden shows that
        // it closed.
        QTest::mouseClick(window->Button_tch, Qt::LeftButton);
        QVERIFY(!window->isVisible());
        QCOMPARE(notebook.setting(settingColumn::kGroup).toInteger(), 2);
        QCOMPARE(notebook.setting(settingColumn::kSort).toText(), QStringLiteral("标题 DESC"));
        QCOMPARE(notebook.setting(settingColumn::kRowOffset).toInteger(), 1);
        const QRect outer = window->frameGeometry();
        QCOMPARE(notebook.setting(settingColumn::kLeft).toInteger(), outer.x());
        QCOMPARE(notebook.setting(settingColumn::kTop).toInteger(), outer.y());
        QCOMPARE(notebook.setting(settingColumn::kWidth).toInteger(), outer.width());
        QCOMPARE(notebook.setting(settingColumn::kHeight).toInteger(), outer.height());
        // This test's errors are checked here, before the second window opens.
        QVERIFY(testsupport::takeReportedErrors().isEmpty());

        // The next start finds the window as it was left.
        auto again = openNotebookWindow(notebook);
        // The second window finds the saved group by its name, the sort arrow in the caption, row
        // 2 and exactly the frame that was left.
        QCOMPARE(again->DBLookupComboBox_fz->text(), QStringLiteral("生活"));
        QCOMPARE(again->DBGrid_bg->columnTitle(0), QStringLiteral("标题 ▼"));
        QCOMPARE(again->ADOTable_mjjx.rowNumber(), 2);
        QCOMPARE(again->frameGeometry(), outer);
    }

    // Closed maximised, the window saves the place and size it had before,
    // and the next start opens there, not maximised and not larger.
    void closedMaximisedItSavesItsNormalPlace()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        // The frame before maximising is what must end up in the settings.
        const QRect normal = window->frameGeometry();
        window->showMaximized();
        QTRY_VERIFY(window->isMaximized());
        // Maximising may finish after showMaximized returns, so the test waits until the frame
        // really differs from the normal one.
        QTRY_VERIFY(window->frameGeometry() != normal);
        QTest::qWait(WindowGeometry::kSettleMs * 2);  // the maximised place has stood
        QTest::mouseClick(window->Button_tch, Qt::LeftButton);
        QVERIFY(!window->isVisible());
        // The four saved numbers, read back as a rectangle, must equal the normal frame, not the
        // maximised one.
        QCOMPARE(QRect(int(notebook.setting(settingColumn::kLeft).toInteger()),
                       int(notebook.setting(settingColumn::kTop).toInteger()),
                       int(notebook.setting(settingColumn::kWidth).toInteger()),
                       int(notebook.setting(settingColumn::kHeight).toInteger())),
                 normal);
        auto again = openNotebookWindow(notebook);
        // Reopening uses that normal frame, so the window is neither maximised nor larger.
        QVERIFY(!again->isMaximized());
        QCOMPARE(again->frameGeometry(), normal);
    }

    void anEmptyListSavesTheOffsetOfNoRow()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, 3);  // 学习 has no entries
        auto window = openNotebookWindow(notebook);
        window->close();
        // A view with no rows saves -2; restoresTheRowPosition in StartupTest shows that -2 is
        // read back as the first row.
        QCOMPARE(notebook.setting(settingColumn::kRowOffset).toInteger(), -2);
    }

    void closingStoresAnEditStillBeingTyped_data()
    {
        // Picks where the unsaved edit is: the grid's title cell or the editor.
        QTest::addColumn<bool>("inTheGrid");
        QTest::newRow("text typed in the editor") << false;
        QTest::newRow("title typed in the grid") << true;
    }
    void closingStoresAnEditStillBeingTyped()
    {
        QFETCH(bool, inTheGrid);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        if (inTheGrid) {
            window->DBGrid_bg->setFocus();
            testsupport::typeText(window->DBGrid_bg, QStringLiteral("新标题"));
        } else {
            window->DBMemo_nr->setFocus();
            // The cursor goes to the end, so the typed text follows the entry's text: 本周完成了报表
            // becomes 本周完成了报表还没保存.
            window->DBMemo_nr->moveCursor(QTextCursor::End);
            testsupport::typeText(window->DBMemo_nr, QStringLiteral("还没保存"));
        }
        // The window closes while the edit is still open in its control, so the close itself must
        // post it.
        window->close();
        QVERIFY(!window->isVisible());
        // The first entry of group 1 by rowid is the row the window opens on; its title or text
        // shows whether the edit reached the table.
        const QList<QStringList> stored =
            notebook.rows(QStringLiteral("SELECT 标题, 内容 FROM 墨笺锦匣 WHERE 分组 = 1 ORDER BY rowid LIMIT 1"));
        if (inTheGrid)
            QCOMPARE(stored.first().first(), QStringLiteral("新标题"));
        else
            QCOMPARE(stored.first().last(), QStringLiteral("本周完成了报表还没保存"));
    }

    // Settings that cannot be written do not keep the program from ending:
    // the user is told why, and the window closes.
    void aFailedSettingsSaveSaysWhyAndTheWindowCloses()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        // An UPDATE on 初始化, the settings table, now aborts with "disk is full", so only the save
        // on close can fail, after the window opened normally.
        notebook.exec(QStringLiteral(
            "CREATE TRIGGER refuse BEFORE UPDATE ON 初始化 BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
        window->close();
        QVERIFY(!window->isVisible());
        // Exactly one report, carrying both the database's reason and 设置没能保存, so the user is told
        // once and why.
        const QStringList errors = testsupport::takeReportedErrors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QLatin1String("disk is full")), qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(QStringLiteral("设置没能保存")), qPrintable(errors.first()));
    }
};

MJJX_TEST(ShutdownTest)
#include "ShutdownTest.moc"
