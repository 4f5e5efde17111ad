/*
 * Writes odd or extreme values straight into the settings row of a test notebook, opens the window
 * on it, and checks what each setting turns into: sort, search field, saved row offset, window
 * place and size, and font numbers. Each test sets its values before openNotebookWindow, because
 * the window reads the settings when it opens. The data rows carry 64-bit values, so out-of-range
 * numbers reach the reader whole instead of being cut down by the test. init and cleanup make sure
 * no reported error is left over between tests.
 */
#include "support/SmallNotebook.h"

#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBMemo.h"
#include "store/notebook/Schema.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "support/Typing.h"
#include "windows/dialogs/FontDialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <limits>

namespace settingColumn = store::schema::settings;

// Lets store::Value be a column type in the data tables, so an empty string, a null and text can
// each be tried as the search field.
Q_DECLARE_METATYPE(store::Value)

using testsupport::gridTitles;
using testsupport::openNotebookWindow;

namespace {

constexpr qint64 kInt64Min = std::numeric_limits<qint64>::min();
constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();
constexpr qint64 kInt32Min = std::numeric_limits<int>::min();
// Lies beyond the 32-bit range, so the rows using it show that values are read whole.
constexpr qint64 k2To40 = qint64(1) << 40;

// The expected window rectangles are derived from this area, so the test follows the primary
// screen of the machine it runs on.
QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

}  // namespace

// A settings row written by another tool, or by hand: the notebook opens
// whatever it holds, reads each value as well as it can, and keeps what it
// does not understand.
class HostileSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    // An unknown sort lists the stored order under the caption 标题, and
    // closing writes the text back as it was.
    void anUnknownSortIsUnsortedAndKept_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::newRow("unknown direction") << "标题 UP";
        QTest::newRow("unknown column") << "不存在 ASC";
        QTest::newRow("too many words") << "标题 ASC 内容";
        QTest::newRow("blanks only") << "   ";
    }
    void anUnknownSortIsUnsortedAndKept()
    {
        QFETCH(QString, sort);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kSort, sort);
        auto window = openNotebookWindow(notebook);
        // A bare caption, with no arrow, shows that no sort was applied.
        QCOMPARE(window->DBGrid_bg->columnTitle(0), QStringLiteral("标题"));
        QCOMPARE(gridTitles(*window), (QStringList{"周报", "Alpha计划", "会议记录"}));
        // Closing writes the settings back; the stored sort text must come back exactly, blanks
        // included.
        window->close();
        QVERIFY(!window->isVisible());
        QCOMPARE(notebook.setting(settingColumn::kSort).toText(), sort);
    }

    // A search field that is empty, or none of the three, searches titles
    // and texts, as 综合 does, in a group and under 全部.
    void anEmptyOrUnknownSearchFieldSearchesBoth_data()
    {
        QTest::addColumn<store::Value>("field");
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("found");
        const QStringList inGroup{"甲abc", "乙"};
        const QStringList everywhere{"甲abc", "乙", "丁ABC"};
        QTest::newRow("empty, in a group") << store::Value(QString()) << 1 << inGroup;
        QTest::newRow("null, in a group") << store::Value() << 1 << inGroup;
        QTest::newRow("unknown, in a group") << store::Value(QStringLiteral("作者")) << 1 << inGroup;
        QTest::newRow("empty, under 全部") << store::Value(QString()) << 0 << everywhere;
        // A trailing blank keeps 标题 from counting as the title field, so the text is compared as
        // it stands, not trimmed.
        QTest::newRow("unknown, under 全部") << store::Value(QStringLiteral("标题 ")) << 0 << everywhere;
    }
    void anEmptyOrUnknownSearchFieldSearchesBoth()
    {
        QFETCH(store::Value, field);
        QFETCH(int, group);
        QFETCH(QStringList, found);
        TestNotebook notebook;
        // Group 0, 全部, is the unfiltered choice; the other two ids match the entries added next.
        notebook.setGroups({{0, QStringLiteral("全部")}, {1, QStringLiteral("工作")}, {2, QStringLiteral("生活")}});
        notebook.addEntry(1, QStringLiteral("甲abc"), QStringLiteral("x"));
        notebook.addEntry(1, QStringLiteral("乙"), QStringLiteral("含abc的内容"));
        notebook.addEntry(1, QStringLiteral("丙"), QStringLiteral("无"));
        notebook.addEntry(2, QStringLiteral("丁ABC"), QStringLiteral("y"));
        notebook.setSetting(settingColumn::kGroup, group);
        notebook.setSetting(settingColumn::kSearchField, field);
        auto window = openNotebookWindow(notebook);
        // An unknown or empty field is shown as no choice at all.
        QCOMPARE(window->DBComboBox_sszd->text(), QString());
        window->DBEdit_ssnr->setFocus();
        testsupport::typeText(window->DBEdit_ssnr, QStringLiteral("abc"));
        QTest::keyClick(window->DBEdit_ssnr, Qt::Key_Return);
        // 乙 is found through its text, and under 全部 丁ABC is found although only its case differs
        // from the typed abc; 丙 matches in neither field.
        QCOMPARE(gridTitles(*window), found);
        // Running a search leaves the group view.
        QVERIFY(!window->isGroupView());
    }

    // The saved row offset is read whole and stops at the first or the last
    // row, whatever it is, without undefined behaviour.
    void aRowOffsetOfAnySizeStopsAtAnEnd_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("row");
        // Group 1 holds three entries and group 3 none: the negative offsets here land on row 1,
        // the positive ones on the last row, 3, and an empty list stays at -1.
        QTest::newRow("most negative 32-bit") << 1 << kInt32Min << 1;
        QTest::newRow("most negative 32-bit, empty list") << 3 << kInt32Min << -1;
        QTest::newRow("2^40") << 1 << k2To40 << 3;
        QTest::newRow("-2^40") << 1 << -k2To40 << 1;
        QTest::newRow("most positive 64-bit") << 1 << kInt64Max << 3;
        QTest::newRow("most negative 64-bit, empty list") << 3 << kInt64Min << -1;
    }
    void aRowOffsetOfAnySizeStopsAtAnEnd()
    {
        QFETCH(int, group);
        QFETCH(qint64, offset);
        QFETCH(int, row);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, group);
        notebook.setSetting(settingColumn::kRowOffset, offset);
        auto window = openNotebookWindow(notebook);
        QCOMPARE(window->ADOTable_mjjx.rowNumber(), row);
    }

    // Place and size are read whole and held to what a window can take; a
    // window that would lie outside every screen opens on the nearest one,
    // whole.
    void theWindowOpensOnAScreen_data()
    {
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("top");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<qint64>("height");
        QTest::addColumn<QRect>("expected");
        const QRect area = screenArea();
        QTest::newRow("on the screen") << qint64(100) << qint64(50) << qint64(600) << qint64(400)
                                       << QRect(100, 50, 600, 400);
        QTest::newRow("partly on the screen stays") << qint64(area.right() - 100) << qint64(50) << qint64(600)
                                                    << qint64(400) << QRect(area.right() - 100, 50, 600, 400);
        // Worked case: a left edge far beyond the right is pulled back until the window's right
        // edge meets the area's. With a width of 500 that makes left area.right() - 499, since
        // right() is left + width - 1. The top is handled the same way.
        QTest::newRow("beyond the right and the bottom")
            << qint64(area.right() + 5000) << qint64(area.bottom() + 4000) << qint64(500) << qint64(400)
            << QRect(area.right() - 499, area.bottom() - 399, 500, 400);
        QTest::newRow("above and left of it") << qint64(area.left() - 3000) << qint64(area.top() - 2000)
                                              << qint64(500) << qint64(400)
                                              << QRect(area.left(), area.top(), 500, 400);
        // A size larger than the area is cut to it, and the window then fills the area exactly.
        QTest::newRow("elsewhere and larger than the screen")
            << qint64(area.right() + 100) << qint64(area.top()) << qint64(area.width() + 900)
            << qint64(area.height() + 700) << area;
        QTest::newRow("beyond 32 bits") << k2To40 << k2To40 << k2To40 + 500 << k2To40 + 400 << area;
        // With all four values at the 64-bit minimum, the window is placed at the area's top-left,
        // at the size this row expects.
        QTest::newRow("most negative 64-bit") << kInt64Min << kInt64Min << kInt64Min << kInt64Min
                                              << QRect(area.topLeft(), QSize(425, 231));
    }
    void theWindowOpensOnAScreen()
    {
        QFETCH(qint64, left);
        QFETCH(qint64, top);
        QFETCH(qint64, width);
        QFETCH(qint64, height);
        QFETCH(QRect, expected);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kLeft, left);
        notebook.setSetting(settingColumn::kTop, top);
        notebook.setSetting(settingColumn::kWidth, width);
        notebook.setSetting(settingColumn::kHeight, height);
        auto window = openNotebookWindow(notebook);
        // frameGeometry includes the window frame, so the outer rectangle is the one that must sit
        // on the screen.
        QCOMPARE(window->frameGeometry(), expected);
    }

    // Font numbers of any size give the editor a height it can show.
    void fontNumbersOfAnySizeGiveAShowableHeight_data()
    {
        QTest::addColumn<qint64>("fontHeight");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("pixels");
        QTest::newRow("most negative height, no size") << kInt64Min << qint64(0) << FontDialog::kLargestPixelSize;
        QTest::newRow("most positive size") << qint64(-12) << kInt64Max << FontDialog::kLargestPixelSize;
        QTest::newRow("a size beyond 32 bits") << qint64(-12) << k2To40 << FontDialog::kLargestPixelSize;
        // A negative height is read as a pixel size, so -14 gives 14; sizes too large for the
        // editor are held at FontDialog::kLargestPixelSize.
        QTest::newRow("an ordinary height") << qint64(-14) << qint64(0) << 14;
    }
    void fontNumbersOfAnySizeGiveAShowableHeight()
    {
        QFETCH(qint64, fontHeight);
        QFETCH(qint64, size);
        QFETCH(int, pixels);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kFontHeight, fontHeight);
        notebook.setSetting(settingColumn::kFontSize, size);
        auto window = openNotebookWindow(notebook);
        QCOMPARE(window->DBMemo_nr->font().pixelSize(), pixels);
    }
};

MJJX_TEST(HostileSettingsTest)
#include "HostileSettingsTest.moc"
