/*
 * Drives the notebook window with simulated clicks and keys to check how entries are added,
 * deleted, stored, given up and moved between groups, reading what was stored back from the file
 * with SQL rather than from the grid. Each test builds its own TestNotebook, fills it with the
 * small notebook, writes any group setting before the window opens, and then acts on the window's
 * controls. init empties the list of reported errors and cleanup fails the test if any error was
 * reported while it ran.
 */
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "store/notebook/Schema.h"
#include "support/Choosing.h"
#include "support/NotebookWindow.h"
#include "support/SmallNotebook.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QTest>

namespace entryColumn = store::schema::entries;
namespace settingColumn = store::schema::settings;

using testsupport::gridTitles;
using testsupport::openNotebookWindow;

namespace {

// Returns the title, text and group of every stored entry in the given group as strings, in rowid
// order, so the last element is the row stored most recently.
QList<QStringList> storedEntries(TestNotebook& notebook, int group)
{
    return notebook.rows(QStringLiteral("SELECT 标题, 内容, 分组 FROM 墨笺锦匣 WHERE 分组 = ?1 ORDER BY rowid"),
                         {store::Value(group)});
}

// The small notebook's window with "！" typed at the end of the first entry's
// text, not yet stored.
std::unique_ptr<TForm_mjjx> windowWithTypedText(TestNotebook& notebook)
{
    fillSmallNotebook(notebook);
    auto window = openNotebookWindow(notebook);
    // The cursor goes to the end so the typed character is appended: the first entry's stored text
    // 本周完成了报表 becomes 本周完成了报表！ in the editor only.
    window->DBMemo_nr->setFocus();
    window->DBMemo_nr->moveCursor(QTextCursor::End);
    testsupport::typeText(window->DBMemo_nr, QStringLiteral("！"));
    return window;
}

}  // namespace

// Adding, deleting, storing and moving entries through the window's controls.
// What is stored is read back from the file, not from the view.
class EditingTest : public QObject {
    Q_OBJECT

private slots:
    // Draining the reported errors here means cleanup sees only the errors raised by the test that
    // just ran.
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    // Group 2 holds two entries in the small notebook. After the click it holds three, and the
    // last is titled 标题 with empty text. The entry is stored at once, so the view is back in
    // Browse, and the grid takes the focus so the title can be typed.
    void addStoresAnEntryAtOnceAndTypingEditsItsTitle()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, 2);
        auto window = openNotebookWindow(notebook);
        QTest::mouseClick(window->Button_zj, Qt::LeftButton);
        QCOMPARE(storedEntries(notebook, 2).size(), 3);
        QCOMPARE(storedEntries(notebook, 2).last(), (QStringList{"标题", "", "2"}));
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Browse);
        QCOMPARE(window->ADOTable_mjjx.asText(entryColumn::kTitle), QStringLiteral("标题"));
        QVERIFY(window->DBGrid_bg->hasFocus());

        // Typing into the grid opens a cell editor, so Return is sent to whichever widget has the
        // focus, not to the grid. Ctrl+S on the window then stores the new title.
        testsupport::typeText(window->DBGrid_bg, QStringLiteral("购物单"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(storedEntries(notebook, 2).last().first(), QStringLiteral("购物单"));
    }

    // Group 0 is 全部, where adding is refused: the number of stored entries and the view state stay
    // as they were.
    void addDoesNothingUnderAll()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, 0);
        auto window = openNotebookWindow(notebook);
        const auto before = notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣")).toInteger();
        QTest::mouseClick(window->Button_zj, Qt::LeftButton);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣")).toInteger(), before);
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Browse);
    }

    void deleteRemovesTheCurrentEntryWithoutAQuestion()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        // Rows are counted from 1. Row 2 of group 1 is Alpha计划, so deleting it leaves 周报 and 会议记录
        // and makes the next row current.
        window->ADOTable_mjjx.goToRow(2);
        QTest::mouseClick(window->Button_shch, Qt::LeftButton);  // a question would block here
        QCOMPARE(gridTitles(*window), (QStringList{"周报", "会议记录"}));
        QCOMPARE(storedEntries(notebook, 1).size(), 2);
        QCOMPARE(window->ADOTable_mjjx.asText(entryColumn::kTitle), QStringLiteral("会议记录"));

        // After the first delete, row 2 is 会议记录, which is the last row, so deleting it makes 周报
        // current.
        window->ADOTable_mjjx.goToRow(2);
        QTest::mouseClick(window->Button_shch, Qt::LeftButton);  // the last row: the one before follows
        QCOMPARE(window->ADOTable_mjjx.asText(entryColumn::kTitle), QStringLiteral("周报"));
    }

    void deleteOnAnEmptyListDoesNothing()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        // Group 3 (学习) has no entries, and the small notebook holds seven in all. Deleting with
        // nothing listed must leave all seven.
        notebook.setSetting(settingColumn::kGroup, 3);
        auto window = openNotebookWindow(notebook);
        QTest::mouseClick(window->Button_shch, Qt::LeftButton);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣")).toInteger(), 7);
    }

    void deleteWithANewGridRowPendingDropsOnlyThatRow()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        window->DBGrid_bg->setFocus();
        // Insert starts a new, unstored row. 删除 then drops only that pending row, and the three
        // stored entries of group 1 keep their order.
        QTest::keyClick(window->DBGrid_bg, Qt::Key_Insert);
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Insert);
        QTest::mouseClick(window->Button_shch, Qt::LeftButton);
        QCOMPARE(storedEntries(notebook, 1).size(), 3);
        QCOMPARE(gridTitles(*window), (QStringList{"周报", "Alpha计划", "会议记录"}));
    }

    void storingTakesWhatIsBeingTyped_data()
    {
        QTest::addColumn<QString>("how");
        // The three ways to store are the Button_bc button, Ctrl+S in the editor, and Ctrl+S while
        // the search box has the focus. The last must still store the editor's pending text.
        QTest::newRow("button") << "button";
        QTest::newRow("Ctrl+S in the editor") << "ctrl-s";
        QTest::newRow("Ctrl+S from the search box") << "ctrl-s search";
    }
    void storingTakesWhatIsBeingTyped()
    {
        QFETCH(QString, how);
        TestNotebook notebook;
        auto window = windowWithTypedText(notebook);
        if (how == "button") {
            QTest::mouseClick(window->Button_bc, Qt::LeftButton);
        } else {
            // Ctrl+S goes to the editor unless this case moves the focus to the search box first.
            QWidget* target = window->DBMemo_nr;
            if (how == "ctrl-s search") {
                window->DBEdit_ssnr->setFocus();
                target = window->DBEdit_ssnr;
            }
            QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
        }
        // Each way must write 本周完成了报表 plus the typed ！ to the first entry of group 1.
        QCOMPARE(storedEntries(notebook, 1).first().at(1), QStringLiteral("本周完成了报表！"));
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Browse);
    }

    // Escape gives the entry's unsaved change up, in the editor as in the
    // list: the stored text shows again and nothing is left to store.
    void escapeGivesUpTheEntrysEdit_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("in the editor") << "editor";
        QTest::newRow("in the list") << "list";
    }
    void escapeGivesUpTheEntrysEdit()
    {
        QFETCH(QString, where);
        TestNotebook notebook;
        auto window = windowWithTypedText(notebook);
        // The static_cast gives both branches of the conditional the common type QWidget*.
        QWidget* target = where == "editor" ? static_cast<QWidget*>(window->DBMemo_nr) : window->DBGrid_bg;
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Browse);
        QCOMPARE(window->DBMemo_nr->toPlainText(), QStringLiteral("本周完成了报表"));
        // Nothing should be left to store, so the stored text after this Ctrl+S is still the
        // original.
        QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(storedEntries(notebook, 1).first().at(1), QStringLiteral("本周完成了报表"));
        // Typing afterwards starts a new edit from the stored text.
        window->DBMemo_nr->setFocus();
        window->DBMemo_nr->moveCursor(QTextCursor::End);
        testsupport::typeText(window->DBMemo_nr, QStringLiteral("。"));
        QTest::keyClick(window->DBMemo_nr, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(storedEntries(notebook, 1).first().at(1), QStringLiteral("本周完成了报表。"));
    }

    void storingWithNothingPendingDoesNothing()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        // With no edit pending, neither Button_bc nor Ctrl+S starts one, and the view stays in
        // Browse.
        QTest::mouseClick(window->Button_bc, Qt::LeftButton);
        QTest::keyClick(window->DBMemo_nr, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Browse);
    }

    void onlyExactlyCtrlSStores()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        window->DBMemo_nr->setFocus();
        testsupport::typeText(window->DBMemo_nr, QStringLiteral("x"));
        // Ctrl+Shift+S is not taken as Ctrl+S. The typed x stays pending in the Edit state, and
        // the stored text is unchanged.
        QTest::keyClick(window->DBMemo_nr, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Edit);
        QCOMPARE(storedEntries(notebook, 1).first().at(1), QStringLiteral("本周完成了报表"));
    }

    void leavingTheGridStoresATitleAndDropsAnUntouchedNewRow()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        window->DBGrid_bg->setFocus();
        testsupport::typeText(window->DBGrid_bg, QStringLiteral("改过的"));
        // Clicking into the editor takes the focus from the grid. That stores the changed title,
        // and the store may only happen once queued events run, so QTRY_COMPARE retries.
        QTest::mouseClick(window->DBMemo_nr->viewport(), Qt::LeftButton);
        QTRY_COMPARE(storedEntries(notebook, 1).first().first(), QStringLiteral("改过的"));

        window->DBGrid_bg->setFocus();
        QTest::keyClick(window->DBGrid_bg, Qt::Key_Insert);
        // A new row that was left untouched is dropped, not stored: group 1 still holds three
        // entries.
        QTest::mouseClick(window->DBMemo_nr->viewport(), Qt::LeftButton);
        QTRY_COMPARE(window->ADOTable_mjjx.state(), store::ViewState::Browse);
        QCOMPARE(storedEntries(notebook, 1).size(), 3);
    }

    void theMoveToSelectorMovesTheEntryAtOnce()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        window->ADOTable_mjjx.goToRow(2);  // Alpha计划
        QCOMPARE(window->DBLookupComboBox_zhdfz->text(), QStringLiteral("工作"));
        // Choosing 学习 in the move-to selector stores the entry in group 3 at once, without
        // Button_bc.
        testsupport::chooseFromList(window->DBLookupComboBox_zhdfz, QStringLiteral("学习"));
        QCOMPARE(storedEntries(notebook, 3), (QList<QStringList>{{"Alpha计划", "第一阶段", "3"}}));
        // It leaves the list of its old group at once; the row number stays.
        QCOMPARE(gridTitles(*window), (QStringList{"周报", "会议记录"}));
        // Row 2 now holds 会议记录, which is still in 工作, so the selector shows 工作 again.
        QCOMPARE(window->ADOTable_mjjx.rowNumber(), 2);
        QCOMPARE(window->DBLookupComboBox_zhdfz->text(), QStringLiteral("工作"));
    }

    void underAllAMovedEntryStaysListed()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, 0);
        auto window = openNotebookWindow(notebook);
        // Under 全部 the moved entry joins 生活 (group 2 then holds three), stays among the seven
        // listed, and the selector shows its new group.
        testsupport::chooseFromList(window->DBLookupComboBox_zhdfz, QStringLiteral("生活"));
        QCOMPARE(storedEntries(notebook, 2).size(), 3);
        QCOMPARE(gridTitles(*window).size(), 7);
        QCOMPARE(window->DBLookupComboBox_zhdfz->text(), QStringLiteral("生活"));
    }

    void theMoveToListNeverOffersAllAndAnEmptyListIgnoresIt()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kGroup, 3);
        auto window = openNotebookWindow(notebook);
        const QAbstractItemModel* model = window->DBLookupComboBox_zhdfz->model();
        QStringList offered;
        // The choices are read from the model column the selector displays, so the check covers
        // what the user sees: 全部 is never among them.
        for (int row = 0; row < model->rowCount(); ++row)
            offered << model->index(row, window->DBLookupComboBox_zhdfz->modelColumn()).data().toString();
        QCOMPARE(offered, (QStringList{"工作", "生活", "学习"}));

        // With the empty group 学习 shown there is no current entry, so choosing 生活 changes nothing
        // and stores nothing.
        testsupport::chooseFromList(window->DBLookupComboBox_zhdfz, QStringLiteral("生活"));
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Browse);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣")).toInteger(), 7);
    }

    void ctrlASelectsTheEditorsTextFromTheSearchBox()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        window->DBEdit_ssnr->setFocus();
        testsupport::typeText(window->DBEdit_ssnr, QStringLiteral("abc"));
        // Ctrl+A typed in the search box selects the editor's whole text, not the text of the
        // search box.
        QTest::keyClick(window->DBEdit_ssnr, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(window->DBMemo_nr->textCursor().selectedText(), QStringLiteral("本周完成了报表"));
        QVERIFY(!window->DBEdit_ssnr->hasSelectedText());
        // The editor shows its selection only while it has the focus.
        const QPalette colours = window->DBMemo_nr->palette();
        // The inactive highlight equals the base colour, which hides the selection without the
        // focus. The active highlight differs.
        QCOMPARE(colours.color(QPalette::Inactive, QPalette::Highlight), colours.color(QPalette::Inactive, QPalette::Base));
        QVERIFY(colours.color(QPalette::Active, QPalette::Highlight) != colours.color(QPalette::Active, QPalette::Base));
    }

    void doubleClicksSelectAWholeText()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        // A double click selects the whole text 本周完成了报表, not just one word.
        QTest::mouseDClick(window->DBMemo_nr->viewport(), Qt::LeftButton);
        QCOMPARE(window->DBMemo_nr->textCursor().selectedText(), QStringLiteral("本周完成了报表"));
    }
};

// EditingTest.moc is included below because the Q_OBJECT class is declared in this .cpp file, so
// its moc output has to be compiled with it.
MJJX_TEST(EditingTest)
#include "EditingTest.moc"
