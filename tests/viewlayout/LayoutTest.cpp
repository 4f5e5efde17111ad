/*
 * Tests that the main window's control places follow its client size, checked first on the pure
 * computation mainWindowPlaces and then on a real TForm_mjjx window. The rows of kWorked drive
 * both the computation test and the real-window test, so one table fixes what both must agree on.
 * A sweep over client widths 417 to 1600 checks the rules that hold between the rows: the
 * command-width step, the check-box edge at 555, the wide-selector edge at 742, and the right
 * margins. Each window test builds its own filled notebook, so no state is shared between tests.
 */
#include "support/SmallNotebook.h"

#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "store/notebook/Schema.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "windows/main/MainWindowLayout.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <map>

namespace settingColumn = store::schema::settings;

using layout::MainWindowPlaces;
using layout::mainWindowPlaces;

namespace {

// One row of the worked values: client width, group selector width, button
// width, entry button width, command button width, then left edges and
// widths. Client height 580 throughout.
struct Worked {
    // Every width is in pixels; the lefts are x positions in the client area.
    int cw, g, w, entry, a, commandLeft, gridWidth, wrapLeft, onTopLeft, editorLeft, editorWidth, searchLeft,
        searchWidth;
    // Whether the two check boxes are visible; in the table this is false below client width 555
    // and true from 555 up.
    bool boxesShown;
};

// Rows 554/555 and 741/742 sit on each side of an edge. At 417: entry buttons start at 30+47+2 =
// 79, the seven command buttons end at 183+7*33 = 414 = 417-3, the editor ends at 181+234 = 415 =
// 417-2, and the search box ends at 384+29 = 413 = 417-4.
const Worked kWorked[] = {
    {417, 47, 33, 33, 33, 183, 177, 181, 253, 181, 234, 384, 29, false},
    {554, 47, 46, 46, 46, 229, 216, 220, 292, 220, 332, 423, 127, false},
    {555, 47, 33, 33, 33, 321, 177, 181, 253, 181, 372, 384, 167, true},
    {688, 47, 47, 47, 46, 363, 219, 223, 295, 223, 463, 426, 258, true},
    // Both sides of the wide selector's edge.
    {741, 47, 52, 52, 46, 416, 234, 238, 320, 238, 501, 441, 296, true},
    {742, 92, 47, 52, 46, 417, 279, 283, 355, 283, 457, 531, 207, true},
    {866, 92, 60, 52, 46, 541, 279, 283, 365, 283, 581, 531, 331, true},
    {913, 92, 65, 52, 64, 462, 279, 283, 365, 283, 628, 531, 378, true},
};

// The test data is the row's index into kWorked, so both data-driven tests read the same row,
// named by its client width.
void addWorkedRows()
{
    // Holds an index, not a Worked value, so QTest needs no metatype for the struct.
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kWorked)); ++i)
        QTest::addRow("client width %d", kWorked[i].cw) << i;
}

// Every control with the top it was designed with.
std::map<QString, int> tops(TForm_mjjx& window)
{
    std::map<QString, int> result;
    // Only direct children that have an object name are recorded, keyed by that name; a repeated
    // name keeps the last child's top.
    for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->objectName().isEmpty())
            result[child->objectName()] = child->y();
    }
    return result;
}

}  // namespace

// The window's controls follow its client size as the worked values say:
// first the computation alone, then the real window resized.
class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Drops any errors reported before the test, so cleanup sees only those this test caused.
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void placesFollowTheWorkedValues_data() { addWorkedRows(); }
    void placesFollowTheWorkedValues()
    {
        QFETCH(int, row);
        const Worked& v = kWorked[row];
        // Default ControlWidths; the client height of 580 gives a grid 550 tall and an editor 529
        // tall, since both end at 579.
        const MainWindowPlaces p = mainWindowPlaces(v.cw, 580, layout::ControlWidths{});

        QCOMPARE(p.selectorWidth, v.g);
        QCOMPARE(p.groupSelector, (layout::Span{30, v.g}));
        QCOMPARE(p.moveToSelector.width, v.g);
        QCOMPARE(p.buttonWidth, v.w);
        QCOMPARE(p.commandWidth, v.a);
        // The entry buttons follow the group selector without gaps.
        int left = 30 + v.g + 2;
        // Each entry button starts where the previous one ends; for 417 the lefts are 79, 112 and
        // 145.
        for (const layout::Span& button : p.entryButtons) {
            QCOMPARE(button, (layout::Span{left, v.entry}));
            left += v.entry;
        }
        // The command buttons are packed against the right edge, 3 pixels in.
        for (int k = 0; k < 7; ++k)
            QCOMPARE(p.commandButtons[std::size_t(k)], (layout::Span{v.commandLeft + k * v.a, v.a}));
        // Checks the packing directly: the right edge of the last button is 3 pixels inside the
        // client width.
        QCOMPARE(p.commandButtons[6].left + p.commandButtons[6].width, v.cw - 3);

        QCOMPARE(p.grid, (layout::Span{1, v.gridWidth}));
        QCOMPARE(p.checkBoxesShown, v.boxesShown);
        QCOMPARE(p.wrapBoxLeft, v.wrapLeft);
        QCOMPARE(p.onTopBoxLeft, v.onTopLeft);
        QCOMPARE(p.editor, (layout::Span{v.editorLeft, v.editorWidth}));
        QCOMPARE(p.searchBox, (layout::Span{v.searchLeft, v.searchWidth}));
        // The height depends on the client height only: 580-30 = 550 and 580-51 = 529.
        QCOMPARE(p.gridHeight, 550);
        QCOMPARE(p.editorHeight, 529);
    }

    void theSecondRowFollowsTheMoveToSelector()
    {
        // 866: selector 92 wide after the label at 286.
        const MainWindowPlaces p = mainWindowPlaces(866, 580, layout::ControlWidths{});
        // The label is at wrapLeft+3 = 283+3, and the selector at 283+43 = 326.
        QCOMPARE(p.moveToLabelLeft, 286);
        QCOMPARE(p.moveToSelector, (layout::Span{326, 92}));
        // Each label or control follows the one before it with a 3-pixel gap: 326+92+3 = 421 and
        // 450+49+3 = 502. The search box at 531 follows the label, which is 29 wide.
        QCOMPARE(p.searchLabelLeft, 421);
        QCOMPARE(p.fieldSelectorLeft, 450);
        QCOMPARE(p.containsLabelLeft, 502);
        QCOMPARE(p.searchBox.left, 531);
    }

    void placesFollowTheWidthsTheControlsHave()
    {
        // A wider word-wrap box narrows the buttons and moves what is right of it.
        layout::ControlWidths widths;
        widths.wrapBox = 92;
        // The wrap box is 20 wider than the default of 72, so the button width drops from 60 to
        // 58.
        const MainWindowPlaces p = mainWindowPlaces(866, 580, widths);
        QCOMPARE(p.buttonWidth, 58);
        // The on-top box follows the wrap box's left and width plus a 10-pixel gap; by default
        // this is 283+72+10 = 365.
        QCOMPARE(p.onTopBoxLeft, 283 + 92 + 10);
        QCOMPARE(p.wrapBoxLeft, 283);
    }

    void acrossAllWidthsTheRulesHold()
    {
        // Every width from the narrowest worked row up to 1600, at height 400. That height gives
        // 370 and 349, the same 30 and 51 offsets as at 580.
        for (int cw = 417; cw <= 1600; ++cw) {
            const MainWindowPlaces p = mainWindowPlaces(cw, 400, layout::ControlWidths{});
            const auto at = qPrintable(QStringLiteral("client width %1").arg(cw));
            // A step from 46 to 64: never in between.
            QVERIFY2(p.commandWidth <= 46 || p.commandWidth == 64, at);
            QVERIFY2(p.checkBoxesShown == (cw >= 555), at);
            // The 92-pixel selector appears at client width 742 and at no width below it.
            QVERIFY2((p.selectorWidth == 92) == (cw >= 742), at);
            QVERIFY2(p.commandButtons[6].left + p.commandButtons[6].width == cw - 3, at);
            QVERIFY2(p.editor.left + p.editor.width == cw - 2, at);
            QVERIFY2(p.searchBox.left + p.searchBox.width == cw - 4, at);
            QVERIFY2(p.gridHeight == 370 && p.editorHeight == 349, at);
        }
    }

    void theRealWindowPlacesItsControls_data() { addWorkedRows(); }
    void theRealWindowPlacesItsControls()
    {
        QFETCH(int, row);
        const Worked& v = kWorked[row];
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = testsupport::openNotebookWindow(notebook);
        const auto designedTops = tops(*window);
        // The narrowest client width of the worked values counts on a window
        // frame wider than this platform's.
        window->setMinimumSize(QSize(400, 200));
        window->resize(v.cw, 580);
        // Confirms that the resize was not clamped before any place is compared.
        QCOMPARE(window->size(), QSize(v.cw, 580));

        TForm_mjjx& f = *window;
        QCOMPARE(f.Label_fz->x(), 3);
        QCOMPARE(f.DBLookupComboBox_fz->x(), 30);
        QCOMPARE(f.DBLookupComboBox_fz->width(), v.g);
        int left = 30 + v.g + 2;
        for (QPushButton* button : {f.Button_zj, f.Button_shch, f.Button_bc}) {
            QCOMPARE(button->x(), left);
            QCOMPARE(button->width(), v.entry);
            left += v.entry;
        }
        int k = 0;
        for (QPushButton* button :
             {f.Button_fz, f.Button_zt, f.Button_ys, f.Button_yh, f.Button_mm, f.Button_gy, f.Button_tch}) {
            QCOMPARE(button->x(), v.commandLeft + k++ * v.a);
            QCOMPARE(button->width(), v.a);
        }
        // The grid's top at 29 and the editor's top at 50 are fixed; only x, width and height
        // follow the size.
        QCOMPARE(f.DBGrid_bg->geometry(), QRect(1, 29, v.gridWidth, 550));
        // The single visible column is kept as wide as the grid itself.
        QCOMPARE(f.DBGrid_bg->columnWidth(0), v.gridWidth);
        QCOMPARE(f.CheckBox_hh->x(), v.wrapLeft);
        QCOMPARE(f.CheckBox_qm->x(), v.onTopLeft);
        QCOMPARE(f.CheckBox_hh->isVisible(), v.boxesShown);
        QCOMPARE(f.CheckBox_qm->isVisible(), v.boxesShown);
        QCOMPARE(f.CheckBox_hh->width(), 72);
        QCOMPARE(f.CheckBox_qm->width(), 59);
        QCOMPARE(f.Label_zd->x(), v.wrapLeft + 3);
        // The move-to selector sits 43 pixels right of the wrap box's left and takes the group
        // selector's width.
        QCOMPARE(f.DBLookupComboBox_zhdfz->x(), v.wrapLeft + 43);
        QCOMPARE(f.DBLookupComboBox_zhdfz->width(), v.g);
        QCOMPARE(f.DBComboBox_sszd->width(), 49);
        QCOMPARE(f.DBEdit_ssnr->x(), v.searchLeft);
        QCOMPARE(f.DBEdit_ssnr->width(), v.searchWidth);
        QCOMPARE(f.DBMemo_nr->geometry(), QRect(v.editorLeft, 50, v.editorWidth, 529));
        // Resizing moves controls only sideways: every named child keeps the top it had before the
        // resize.
        QCOMPARE(tops(f), designedTops);
    }

    // Across the edges the window changes at once, in both directions.
    void crossingTheEdgesChangesTheTopRow_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("554 to 555") << 554 << 555;
        QTest::newRow("555 to 554") << 555 << 554;
        QTest::newRow("741 to 742") << 741 << 742;
        QTest::newRow("742 to 741") << 742 << 741;
    }
    // Resizing first to one side of an edge and then across it checks that nothing stays from the
    // earlier size; the expected places come from the computation for the final width alone.
    void crossingTheEdgesChangesTheTopRow()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = testsupport::openNotebookWindow(notebook);
        window->resize(from, 500);
        window->resize(to, 500);
        const MainWindowPlaces expected = mainWindowPlaces(to, 500, layout::ControlWidths{});
        QCOMPARE(window->CheckBox_hh->isVisible(), to >= 555);
        QCOMPARE(window->CheckBox_qm->isVisible(), to >= 555);
        QCOMPARE(window->Button_zj->width(), expected.entryButtons[0].width);
        QCOMPARE(window->Button_fz->geometry().x(), expected.commandButtons[0].left);
        QCOMPARE(window->Button_tch->width(), expected.commandWidth);
        QCOMPARE(window->DBLookupComboBox_fz->width(), to >= 742 ? 92 : 47);
        QCOMPARE(window->DBLookupComboBox_zhdfz->width(), to >= 742 ? 92 : 47);
        QCOMPARE(window->DBGrid_bg->width(), expected.grid.width);
        QCOMPARE(window->DBGrid_bg->columnWidth(0), expected.grid.width);
    }

    // Checks that the layout is already applied when the first Show event arrives, not only after
    // a later resize.
    void theLayoutIsInPlaceWhenTheWindowIsFirstShown()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kWidth, 640);
        notebook.setSetting(settingColumn::kHeight, 480);
        // The window is built and FormCreate is called without showing it, so the event filter can
        // be installed before the first show.
        TForm_mjjx window(notebook.dataFile());
        window.FormCreate();

        // What the window looks like at the moment it is first shown.
        struct AtShow : QObject {
            TForm_mjjx* window;
            QSize client;
            QRect grid, editor, firstCommand;
            bool seen = false;
            // Records geometry only on the first Show event and returns false, so the event still
            // reaches the window.
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Show && !seen) {
                    seen = true;
                    client = window->size();
                    grid = window->DBGrid_bg->geometry();
                    editor = window->DBMemo_nr->geometry();
                    firstCommand = window->Button_fz->geometry();
                }
                return false;
            }
        } atShow;
        atShow.window = &window;
        window.installEventFilter(&atShow);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(atShow.seen);

        // The expected places come from the client size captured at show time, not from the
        // 640x480 settings, because the platform may have given a different size.
        const MainWindowPlaces p = mainWindowPlaces(atShow.client.width(), atShow.client.height(), {});
        QCOMPARE(atShow.grid, QRect(1, 29, p.grid.width, p.gridHeight));
        QCOMPARE(atShow.editor, QRect(p.editor.left, 50, p.editor.width, p.editorHeight));
        QCOMPARE(atShow.firstCommand.x(), p.commandButtons[0].left);
        // And again for the client size it ended with.
        const MainWindowPlaces now = mainWindowPlaces(window.width(), window.height(), {});
        QCOMPARE(window.DBMemo_nr->geometry(), QRect(now.editor.left, 50, now.editor.width, now.editorHeight));
    }
};

MJJX_TEST(LayoutTest)
#include "LayoutTest.moc"
