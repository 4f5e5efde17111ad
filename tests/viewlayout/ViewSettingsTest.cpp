/*
 * Tests the word-wrap and stay-on-top check boxes of TForm_mjjx, which change the view at once and
 * write their state to the settings row in the table 初始化. countSettingsPosts adds triggers to the
 * test file that count every insert or update on that table, so each test can assert the exact
 * number of writes. The restore tests call FormCreate on an unshown window and check that only a
 * saved state differing from the designed one (wrap on, not on top) causes a post. Helpers read
 * the editor's wrap mode and scroll-bar policies, and the window's stay-on-top flag.
 */
#include "support/SmallNotebook.h"

#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "SettingsPosts.h"
#include "store/notebook/Schema.h"
#include "support/Choosing.h"
#include "support/ModalAnswerer.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "support/Typing.h"
#include "windows/base/InfoMessage.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

namespace settingColumn = store::schema::settings;

namespace {

bool onTop(QWidget* window)
{
    // A widget without a native window yet has no windowHandle; that counts as not on top instead
    // of dereferencing null.
    return window->windowHandle() && window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

bool wraps(DBMemo* editor)
{
    // Wrapping means wrapping at the widget width with no horizontal bar; the vertical bar stays
    // on in both modes.
    return editor->lineWrapMode() == QPlainTextEdit::WidgetWidth
           && editor->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
           && editor->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

// Running on means no wrapping and both scroll bars always shown.
bool runsOn(DBMemo* editor)
{
    return editor->lineWrapMode() == QPlainTextEdit::NoWrap
           && editor->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
           && editor->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

void click(QWidget* control)
{
    // Clicks the middle of the control with the left button and no modifiers, which is where a
    // check box toggles.
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// Counts the times a window is hidden: switching a window's flags the
// ordinary way hides it and shows it again.
struct HideCounter : QObject {
    int hides = 0;
    // Counts the hides and returns false, so the window still handles them normally.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        return false;
    }
};

}  // namespace

// Word wrap and stay on top: each shows at once and is written to the
// settings row with a post; the restore at start runs them only for a state
// other than the designed one.
class ViewSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void wordWrapGoesOffAndOnWithAPostEachTime()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        // One 400-character line in the entry titled 周报 is too long to fit unwrapped, so turning
        // wrap off must create a horizontal range.
        notebook.exec(QStringLiteral("UPDATE 墨笺锦匣 SET 内容 = ?1 WHERE 标题 = '周报'"),
                      {QString(400, QChar(u'长'))});
        // The triggers are installed only after setup, so the writes made while filling the
        // notebook are not counted.
        countSettingsPosts(notebook);
        auto window = testsupport::openNotebookWindow(notebook);
        DBMemo* editor = window->DBMemo_nr;
        QVERIFY(wraps(editor));
        // While wrapping, the horizontal bar has no range.
        QCOMPARE(editor->horizontalScrollBar()->maximum(), 0);

        click(window->CheckBox_hh);
        QVERIFY(!window->CheckBox_hh->isChecked());
        QVERIFY(runsOn(editor));
        // The long line now runs on to the right.
        QTRY_VERIFY(editor->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(notebook.setting(settingColumn::kWordWrap).toInteger(), 0);
        QCOMPARE(settingsPosts(notebook), 1);
        QCOMPARE(window->ADOTable_chshh.state(), store::ViewState::Browse);

        click(window->CheckBox_hh);
        QVERIFY(window->CheckBox_hh->isChecked());
        QVERIFY(wraps(editor));
        QTRY_COMPARE(editor->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(notebook.setting(settingColumn::kWordWrap).toInteger(), 1);
        QCOMPARE(settingsPosts(notebook), 2);
        // Toggling wrap twice leaves the text unchanged.
        QCOMPARE(editor->toPlainText(), QString(400, QChar(u'长')));
    }

    void wordWrapKeepsWhatIsBeingTyped()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = testsupport::openNotebookWindow(notebook);
        window->DBMemo_nr->moveCursor(QTextCursor::End);
        // Typing at the end leaves the entry modified but not yet posted.
        testsupport::typeText(window->DBMemo_nr, QStringLiteral("和计划"));

        // Toggling wrap while the entry is being edited must neither post the entry nor cancel the
        // edit.
        click(window->CheckBox_hh);
        QCOMPARE(window->DBMemo_nr->toPlainText(), QStringLiteral("本周完成了报表和计划"));
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Edit);
        QVERIFY(window->ADOTable_mjjx.isModified());
        // Not stored yet: the entry is stored as editing stores it.
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE 标题 = '周报'")).toText(),
                 QStringLiteral("本周完成了报表"));
    }

    // The saved settings to restore, and the writes expected during FormCreate: one for each
    // setting that differs from the designed state.
    void theRestoreRunsAHandlerOnlyWhenTheStateChanges_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("stayOnTop");
        QTest::addColumn<int>("posts");
        QTest::newRow("as designed") << true << false << 0;
        QTest::newRow("no wrap") << false << false << 1;
        QTest::newRow("on top") << true << true << 1;
        QTest::newRow("both") << false << true << 2;
    }
    void theRestoreRunsAHandlerOnlyWhenTheStateChanges()
    {
        QFETCH(bool, wrap);
        QFETCH(bool, stayOnTop);
        QFETCH(int, posts);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        // Saved before the triggers exist, so the count covers only the restore.
        notebook.setSetting(settingColumn::kWordWrap, wrap);
        notebook.setSetting(settingColumn::kStayOnTop, stayOnTop);
        countSettingsPosts(notebook);

        TForm_mjjx window(notebook.dataFile());
        // FormCreate runs the restore; the window is not shown yet.
        window.FormCreate();
        QCOMPARE(settingsPosts(notebook), posts);
        QCOMPARE(window.CheckBox_hh->isChecked(), wrap);
        QCOMPARE(window.CheckBox_qm->isChecked(), stayOnTop);
        QCOMPARE(wraps(window.DBMemo_nr), wrap);
        QCOMPARE(runsOn(window.DBMemo_nr), !wrap);
        QCOMPARE(notebook.setting(settingColumn::kWordWrap).toBool(), wrap);
        QCOMPARE(notebook.setting(settingColumn::kStayOnTop).toBool(), stayOnTop);

        // On top from the moment the window is first shown.
        struct AtShow : QObject {
            bool seen = false, hint = false;
            // Records the stay-on-top flag at the first Show, so a flag set only after showing
            // would fail the test.
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                if (event->type() == QEvent::Show && !seen) {
                    seen = true;
                    hint = onTop(static_cast<QWidget*>(watched));
                }
                return false;
            }
        } atShow;
        window.installEventFilter(&atShow);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(atShow.seen);
        QCOMPARE(atShow.hint, stayOnTop);
        QCOMPARE(onTop(&window), stayOnTop);
        // Showing the window makes no further writes.
        QCOMPARE(settingsPosts(notebook), posts);
    }

    void anEmptySettingsTableGetsItsRowFromTheWordWrapPost()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        // With no settings row at all, the check box starts unchecked and the first wrap write has
        // to insert the row.
        notebook.exec(QStringLiteral("DELETE FROM 初始化"));
        countSettingsPosts(notebook);
        auto window = testsupport::openNotebookWindow(notebook);
        QVERIFY(!window->CheckBox_hh->isChecked());
        QVERIFY(runsOn(window->DBMemo_nr));
        // The insert trigger counts that one write, and the table now holds exactly one row whose
        // wrap value is 0.
        QCOMPARE(settingsPosts(notebook), 1);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 初始化")).toInteger(), 1);
        QCOMPARE(notebook.setting(settingColumn::kWordWrap).toInteger(), 0);
    }

    void stayOnTopReachesEveryWindowAndGoesBack()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        countSettingsPosts(notebook);
        auto window = testsupport::openNotebookWindow(notebook);
        // Kept so that the end of the test can prove the flag changes reused the same platform
        // window and native id.
        QWindow* const platformWindow = window->windowHandle();
        const WId id = window->winId();
        HideCounter hidden;
        window->installEventFilter(&hidden);
        QVERIFY(!onTop(window.get()));

        // Turning stay-on-top on writes the setting with one post.
        click(window->CheckBox_qm);
        QVERIFY(onTop(window.get()));
        QCOMPARE(notebook.setting(settingColumn::kStayOnTop).toInteger(), 1);
        QCOMPARE(settingsPosts(notebook), 1);

        // Windows opened afterwards: a dialog and a message box.
        bool aboutOnTop = false, messageOnTop = false;
        testsupport::ModalAnswerer answerer;
        // Each expectation reads the stay-on-top flag of the next modal window that opens, then
        // closes it.
        answerer.expect([&](QWidget* modal) {
            aboutOnTop = onTop(modal);
            modal->close();
        });
        click(window->Button_gy);
        answerer.expect([&](QWidget* modal) {
            messageOnTop = onTop(modal);
            modal->close();
        });
        // The message box opened by infoMessage must also be on top.
        infoMessage(window.get(), QStringLiteral("消息"));
        QVERIFY(aboutOnTop);
        QVERIFY(messageOnTop);

        // Turning it off again also writes a post, bringing the count to 2, and windows opened
        // afterwards are no longer on top.
        click(window->CheckBox_qm);
        QVERIFY(!onTop(window.get()));
        QCOMPARE(notebook.setting(settingColumn::kStayOnTop).toInteger(), 0);
        QCOMPARE(settingsPosts(notebook), 2);
        answerer.expect([&](QWidget* modal) {
            aboutOnTop = onTop(modal);
            modal->close();
        });
        click(window->Button_gy);
        QVERIFY(answerer.waitUntilAnswered());
        QVERIFY(!aboutOnTop);

        // Neither switch hid or re-created the window.
        QCOMPARE(hidden.hides, 0);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowHandle(), platformWindow);
        QCOMPARE(window->winId(), id);
    }

    // Each change posts the settings row, and with it what the bound controls
    // of that row hold and was not stored yet.
    void eachChangeAlsoStoresWhatIsPendingInTheSettingsRow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("font, group") << "font" << "group" << "分组" << "2";
        QTest::newRow("word wrap, search text") << "wrap" << "search text" << "搜索内容" << "会议";
        QTest::newRow("on top, search field") << "on top" << "search field" << "搜索字段" << "标题";
    }
    void eachChangeAlsoStoresWhatIsPendingInTheSettingsRow()
    {
        QFETCH(QString, change);
        QFETCH(QString, pending);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        // A stored search field of 综合 makes choosing 标题 a real change.
        notebook.setSetting(settingColumn::kSearchField, QStringLiteral("综合"));
        auto window = testsupport::openNotebookWindow(notebook);

        if (pending == QLatin1String("group"))
            testsupport::chooseFromList(window->DBLookupComboBox_fz, QStringLiteral("生活"));
        else if (pending == QLatin1String("search field"))
            testsupport::chooseFromList(window->DBComboBox_sszd, QStringLiteral("标题"));
        else
            testsupport::typeText(window->DBEdit_ssnr, stored);
        const QString before = notebook.setting(column).toText();
        // Proves that the pending value is not stored before the change is made.
        QVERIFY(before != stored);

        if (change == QLatin1String("font")) {
            testsupport::ModalAnswerer answerer;
            // Accepts the font dialog as it opens; the font chosen does not matter here.
            answerer.expect<QDialog>([](QDialog& dialog) { dialog.accept(); });
            click(window->Button_zt);
        } else {
            click(change == QLatin1String("wrap") ? window->CheckBox_hh : window->CheckBox_qm);
        }
        // The change's post stores the pending value along with it.
        QCOMPARE(notebook.setting(column).toText(), stored);
        // The settings table is back in Browse after the post.
        QCOMPARE(window->ADOTable_chshh.state(), store::ViewState::Browse);
    }
};

MJJX_TEST(ViewSettingsTest)
#include "ViewSettingsTest.moc"
