/*
 * Tests what opening the notebook window brings back from the data file and its settings. Each
 * test fills a TestNotebook with the small notebook, may overwrite a setting with setSetting or
 * change the groups, opens a window and compares what it shows. The cases cover the saved group
 * and its entries, and the frame, which is grown to a minimum size and brought onto the screen.
 * They also cover the row position and the sort together with its caption. Fallbacks are tested
 * for a missing saved group, an empty settings table and a missing data file.
 */
#include "support/SmallNotebook.h"

#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "store/engine/DataError.h"
#include "store/notebook/Schema.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace groupColumn = store::schema::groups;
namespace settingColumn = store::schema::settings;

using testsupport::gridTitles;
using testsupport::openNotebookWindow;

// The start: the data file is opened and the saved state comes back.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    // Any error reported while the window opened fails the test.
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void showsTheSavedGroupAndItsEntries()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        // The saved group is 工作; its entries appear in stored order, and the editor shows the
        // current entry's text.
        QCOMPARE(window->DBLookupComboBox_fz->text(), QStringLiteral("工作"));
        QCOMPARE(gridTitles(*window), (QStringList{"周报", "Alpha计划", "会议记录"}));
        QCOMPARE(window->DBMemo_nr->toPlainText(), QStringLiteral("本周完成了报表"));
        QVERIFY(window->isGroupView());
        QCOMPARE(window->ADOTable_fz.asText(groupColumn::kName), QStringLiteral("工作"));
    }

    void restoresPlaceAndSize_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("expected");
        // As stored: a frame that is large enough and on screen is used unchanged.
        QTest::newRow("as stored") << QRect(100, 50, 800, 600) << QRect(100, 50, 800, 600);
        // A frame of 300×100 keeps its place and grows to 425×231, the same size an empty settings
        // table gives.
        QTest::newRow("too small") << QRect(10, 20, 300, 100) << QRect(10, 20, 425, 231);
        // Onto the nearest screen, whole.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // A frame far right of the screen is moved so its right edge meets the area's right edge:
        // with width 500, left = right − 499.
        QTest::newRow("off every screen") << QRect(area.right() + 5000, area.top() + 10, 500, 400)
                                          << QRect(area.right() - 499, area.top() + 10, 500, 400);
        // Saved maximised by an older version, or on a larger screen.
        QTest::newRow("taller than the screen") << QRect(area.left() + 100, area.top() + 30, 600, area.height() + 200)
                                                << QRect(area.left() + 100, area.top(), 600, area.height());
    }
    void restoresPlaceAndSize()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, expected);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kLeft, stored.x());
        notebook.setSetting(settingColumn::kTop, stored.y());
        notebook.setSetting(settingColumn::kWidth, stored.width());
        notebook.setSetting(settingColumn::kHeight, stored.height());
        auto window = openNotebookWindow(notebook);
        QCOMPARE(window->frameGeometry(), expected);
    }

    void restoresTheRowPosition_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("row");
        QTest::newRow("first row") << 0 << 1;
        QTest::newRow("second row") << 1 << 2;
        // -2, as saved from an empty view, opens on the first row.
        QTest::newRow("saved from an empty view") << -2 << 1;
        // Offset 99 is past the three rows, so the last row, 3, is chosen.
        QTest::newRow("beyond the last row") << 99 << 3;
    }
    void restoresTheRowPosition()
    {
        QFETCH(int, offset);
        QFETCH(int, row);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kRowOffset, offset);
        auto window = openNotebookWindow(notebook);
        QCOMPARE(window->ADOTable_mjjx.rowNumber(), row);
        // The grid's current index counts from 0, so it is the row number minus one.
        QCOMPARE(window->DBGrid_bg->currentIndex().row(), row - 1);
    }

    void restoresTheSortWithItsCaption_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("titles");
        // Han titles by pinyin (hui, zhou) before Latin ones.
        const QStringList ascending{"会议记录", "周报", "Alpha计划"};
        const QStringList descending(ascending.rbegin(), ascending.rend());
        QTest::newRow("ascending") << "标题 ASC" << "标题 ▲" << ascending;
        QTest::newRow("descending") << "标题 DESC" << "标题 ▼" << descending;
        // With no sort stored, the titles keep their stored order and the caption has no arrow.
        QTest::newRow("none") << "" << "标题" << QStringList{"周报", "Alpha计划", "会议记录"};
        // Lowercase "asc" still sorts ascending, but only "ASC" or "DESC" give the arrow.
        QTest::newRow("small letters sort but show no arrow") << "标题 asc" << "标题" << ascending;
    }
    void restoresTheSortWithItsCaption()
    {
        QFETCH(QString, stored);
        QFETCH(QString, caption);
        QFETCH(QStringList, titles);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kSort, stored);
        auto window = openNotebookWindow(notebook);
        QCOMPARE(window->DBGrid_bg->columnTitle(0), caption);
        QCOMPARE(gridTitles(*window), titles);
    }

    void aDeletedSavedGroupShowsNothingAndFiltersOnTheFirstGroup()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        // Only groups 5 and 1 exist, and the saved group 7 is neither, so the selector is empty;
        // the filter falls on 5, the group given first here, though 1 is smaller.
        notebook.setGroups({{5, QStringLiteral("生活")}, {1, QStringLiteral("工作")}});
        notebook.setSetting(settingColumn::kGroup, 7);
        notebook.addEntry(5, QStringLiteral("第五组的"));
        auto window = openNotebookWindow(notebook);
        QCOMPARE(window->DBLookupComboBox_fz->text(), QString());
        QCOMPARE(window->ADOTable_mjjx.filter(), QStringLiteral("分组='5'"));
        QCOMPARE(gridTitles(*window), QStringList{"第五组的"});
    }

    // Group 42 does not exist, and the first group has id 0; the filter is still 分组='0', so only
    // the entry stored with group 0 shows, not every entry.
    void theFirstGroupIsFilteredByIdEvenWhenItIsAll()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, 42);
        notebook.addEntry(0, QStringLiteral("零号组的"));
        auto window = openNotebookWindow(notebook);
        QCOMPARE(window->ADOTable_mjjx.filter(), QStringLiteral("分组='0'"));
        QCOMPARE(gridTitles(*window), QStringList{"零号组的"});
    }

    void anEmptySettingsTableOpensAtTheOriginWithTheMinimumSize()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        // With no settings row, the window opens at 0,0 with the minimum size, and the search
        // field reads as empty text.
        notebook.exec(QStringLiteral("DELETE FROM 初始化"));
        auto window = openNotebookWindow(notebook);
        QCOMPARE(window->frameGeometry(), QRect(0, 0, 425, 231));
        QCOMPARE(window->ADOTable_chshh.asText(settingColumn::kSearchField), QString());
    }

    void aMissingDataFileIsAnErrorThatNamesIt()
    {
        TestNotebook notebook;
        // The test notebook's reader is closed first, and then the file is removed.
        notebook.closeReader();
        QVERIFY(QFile::remove(notebook.dataFile()));
        TForm_mjjx window(notebook.dataFile());
        try {
            // Opening must throw a DataError whose message holds the file's path.
            window.FormCreate();
            QFAIL("the window opened without its data file");
        } catch (const store::DataError& error) {
            QVERIFY2(error.message().contains(notebook.dataFile()), qPrintable(error.message()));
        }
        // The failed open must not leave a new data file behind.
        QVERIFY(!QFile::exists(notebook.dataFile()));
    }
};

MJJX_TEST(StartupTest)
#include "StartupTest.moc"
