/*
 * Checks that Chinese composed through a fake input method counts as typed only once it is
 * committed, in the editor, the grid's title cell and the search box. Place maps each Control to
 * its widget, its table view and its actions, so every data row can focus, read and store a
 * control in the same way, and stored() reads the file the same way. Each test fills a notebook
 * with prepare(), opens the window, focuses the control, composes the pinyin steps, then commits
 * or gives up. It then checks the view's state and compares the widget's text with the file before
 * and after storing.
 */
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBMemo.h"
#include "store/notebook/Schema.h"
#include "support/NotebookWindow.h"
#include "support/FakeInputMethod.h"
#include "support/SmallNotebook.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace settingColumn = store::schema::settings;

using testsupport::openNotebookWindow;

namespace {

// The three places where the user types text.
enum class Control { Editor, GridCell, SearchBox };

// Holds a reference to the window, so the window must outlive the Place; each test builds one from
// *window, which stays alive until the test returns.
struct Place {
    TForm_mjjx& window;
    Control control;

    store::TableView& view() const
    {
        // The search box is tied to ADOTable_chshh, while the editor and the grid cell are tied to
        // ADOTable_mjjx, so state checks for the search box look at a different view.
        return control == Control::SearchBox ? window.ADOTable_chshh : window.ADOTable_mjjx;
    }

    QString text() const
    {
        switch (control) {
        case Control::Editor:
            return window.DBMemo_nr->toPlainText();
        case Control::GridCell:
            // The cell's text lives in a QLineEdit that exists only while a cell is being edited;
            // without one the result is empty, so the comparison fails instead of dereferencing
            // null.
            return cellEditor() ? cellEditor()->text() : QString();
        case Control::SearchBox:
            return window.DBEdit_ssnr->text();
        }
        // Reached only for a value outside the enum; it keeps every path returning a value.
        return {};
    }

    QString selectedText() const
    {
        switch (control) {
        case Control::Editor:
            return window.DBMemo_nr->textCursor().selectedText();
        case Control::GridCell:
            return cellEditor() ? cellEditor()->selectedText() : QString();
        case Control::SearchBox:
            return window.DBEdit_ssnr->selectedText();
        }
        return {};
    }

    // findChild returns the first QLineEdit under the grid, or null when no cell editor is open.
    QLineEdit* cellEditor() const { return window.DBGrid_bg->findChild<QLineEdit*>(); }

    // Gives the control the focus; `selectAll` selects its text first (the
    // grid's cell editor opens with its text selected anyway).
    void focus(bool selectAll) const
    {
        switch (control) {
        case Control::Editor:
            window.DBMemo_nr->setFocus();
            // Moving to the end makes a commit append: "会议" with "周记" committed becomes "会议周记",
            // while a selection is replaced by "周记" alone.
            if (selectAll)
                window.DBMemo_nr->selectAll();
            else
                window.DBMemo_nr->moveCursor(QTextCursor::End);
            break;
        case Control::GridCell:
            // `selectAll` is not used here, which is why every grid-cell data row passes true.
            window.DBGrid_bg->setFocus();
            break;
        case Control::SearchBox:
            window.DBEdit_ssnr->setFocus();
            if (selectAll)
                window.DBEdit_ssnr->selectAll();
            else
                window.DBEdit_ssnr->end(false);
            break;
        }
    }

    // Stores what the control holds as the user does: "保存" for the entry,
    // closing the window for the search text (it is kept in the settings).
    void store() const
    {
        // Both paths go through the window as the user would, so the test covers the program's own
        // storing path.
        if (control == Control::SearchBox)
            window.close();
        else
            QTest::mouseClick(window.Button_bc, Qt::LeftButton);
    }
};

// What the file holds for the control: the current entry's text or title,
// or the saved search text.
QString stored(TestNotebook& notebook, Control control, qint64 entry)
{
    // Reads the file, not the widgets, so a check made before store() shows that a commit reached
    // only the control.
    switch (control) {
    case Control::Editor:
        return notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE rowid = ?1"), {entry}).toText();
    case Control::GridCell:
        return notebook.scalar(QStringLiteral("SELECT 标题 FROM 墨笺锦匣 WHERE rowid = ?1"), {entry}).toText();
    case Control::SearchBox:
        // The search text is a single setting, so `entry` plays no part here.
        return notebook.setting(settingColumn::kSearchText).toText();
    }
    return {};
}

}  // namespace

// Needed so that Control can serve as a QTest column type and be read with QFETCH.
Q_DECLARE_METATYPE(Control)

// Chinese typed with an input method into the editor, the grid's title cell
// and the search box: the composed text counts as typed once the input
// method commits it, and a composition given up leaves nothing behind.
class InputMethodTest : public QObject {
    Q_OBJECT

    qint64 m_entry = 0;  // the entry shown at start, 周报

    // Two entries in group 1 and the window opened on that group with the search text "会议", so
    // each control starts with the text named in the data rows' "before" column.
    void prepare(TestNotebook& notebook)
    {
        notebook.setGroups({{0, QStringLiteral("全部")}, {1, QStringLiteral("工作")}});
        m_entry = notebook.addEntry(1, QStringLiteral("周报"), QStringLiteral("本周完成了报表"));
        notebook.addEntry(1, QStringLiteral("会议记录"), QStringLiteral("周一例会"));
        notebook.setSetting(settingColumn::kGroup, 1);
        notebook.setSetting(settingColumn::kSearchField, QStringLiteral("标题"));
        notebook.setSetting(settingColumn::kSearchText, QStringLiteral("会议"));
    }

    // Columns shared by both tests; theCommittedTextIsTyped adds "after" after calling this.
    static void addControls()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<bool>("overSelection");
        QTest::addColumn<QString>("before");
    }

private slots:
    // Drops errors left over from earlier tests, so cleanup sees only this test's errors.
    void init() { testsupport::takeReportedErrors(); }
    // Fails the test if anything was reported as an error while it ran.
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void theCommittedTextIsTyped_data()
    {
        addControls();
        QTest::addColumn<QString>("after");
        QTest::newRow("editor, at the end") << Control::Editor << false << "本周完成了报表"
                                            << "本周完成了报表周记";
        QTest::newRow("editor, over a selection") << Control::Editor << true << "本周完成了报表" << "周记";
        QTest::newRow("grid cell") << Control::GridCell << true << "周报" << "周记";
        QTest::newRow("search box, at the end") << Control::SearchBox << false << "会议" << "会议周记";
        QTest::newRow("search box, over a selection") << Control::SearchBox << true << "会议" << "周记";
    }
    void theCommittedTextIsTyped()
    {
        QFETCH(Control, control);
        QFETCH(bool, overSelection);
        QFETCH(QString, before);
        QFETCH(QString, after);
        TestNotebook notebook;
        prepare(notebook);
        auto window = openNotebookWindow(notebook);
        const Place place{*window, control};
        place.focus(overSelection);
        // The window must start in Browse, or the later move to Edit would prove nothing.
        QCOMPARE(place.view().state(), store::ViewState::Browse);

        testsupport::FakeInputMethod inputMethod;
        QVERIFY(inputMethod.compose({"z", "zhou", "zhouji"}));
        // Preedit steps alone must not start an edit.
        QCOMPARE(place.view().state(), store::ViewState::Browse);  // nothing is typed yet
        QVERIFY(inputMethod.commit(QStringLiteral("周记")));
        QCOMPARE(place.text(), after);
        QCOMPARE(place.view().state(), store::ViewState::Edit);
        // The commit changes only the control; the file still holds the old text until store().
        QCOMPARE(stored(notebook, control, m_entry), before);

        place.store();
        QCOMPARE(stored(notebook, control, m_entry), after);
    }

    void aCompositionGivenUpLeavesNothing_data()
    {
        addControls();
        QTest::newRow("editor, at the end") << Control::Editor << false << "本周完成了报表";
        QTest::newRow("editor, over a selection") << Control::Editor << true << "本周完成了报表";
        QTest::newRow("grid cell") << Control::GridCell << true << "周报";
        QTest::newRow("search box, at the end") << Control::SearchBox << false << "会议";
        QTest::newRow("search box, over a selection") << Control::SearchBox << true << "会议";
    }
    void aCompositionGivenUpLeavesNothing()
    {
        QFETCH(Control, control);
        QFETCH(bool, overSelection);
        QFETCH(QString, before);
        TestNotebook notebook;
        prepare(notebook);
        auto window = openNotebookWindow(notebook);
        const Place place{*window, control};
        place.focus(overSelection);

        testsupport::FakeInputMethod inputMethod;
        QVERIFY(inputMethod.compose({"z", "zhou", "zhouji"}));
        // After giving up, the text, the selection and the Browse state must all be exactly as
        // before.
        QVERIFY(inputMethod.giveUp());
        QCOMPARE(place.text(), before);
        // A selection made before composing must survive; at the end of the text nothing is
        // selected.
        QCOMPARE(place.selectedText(), overSelection ? before : QString());
        QCOMPARE(place.view().state(), store::ViewState::Browse);
        place.store();
        QCOMPARE(stored(notebook, control, m_entry), before);
        // The typing check after giving up runs only for the editor and the grid cell.
        if (control != Control::SearchBox) {
            // Keys typed after it are typed as ever.
            testsupport::typeText(QApplication::focusWidget(), QStringLiteral("记"));
            QCOMPARE(place.view().state(), store::ViewState::Edit);
        }
    }
};

MJJX_TEST(InputMethodTest)
#include "InputMethodTest.moc"
