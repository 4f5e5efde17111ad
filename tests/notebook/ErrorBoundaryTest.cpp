#include "support/SmallNotebook.h"

#include "controls/DBGrid.h"
#include "controls/DBMemo.h"
#include "controls/ErrorBoundary.h"
#include "store/engine/DataError.h"
#include "store/notebook/Schema.h"
#include "support/ModalAnswerer.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "support/Typing.h"
#include "windows/base/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <new>
#include <stdexcept>

namespace entryColumn = store::schema::entries;
namespace settingColumn = store::schema::settings;

using testsupport::openNotebookWindow;

namespace {

const QString kRefusal = QStringLiteral("不许写入");

// From now on the file refuses every change of an entry, as a full disk or a
// locked file would; dropRefusal() lifts it.
void refuseEntryWrites(TestNotebook& notebook)
{
    notebook.exec(QStringLiteral("CREATE TRIGGER 拒绝 BEFORE UPDATE ON 墨笺锦匣 BEGIN SELECT RAISE(ABORT, '%1'); END")
                      .arg(kRefusal));
}

void dropRefusal(TestNotebook& notebook)
{
    notebook.exec(QStringLiteral("DROP TRIGGER 拒绝"));
}

QString storedTitle(TestNotebook& notebook, qint64 id)
{
    return notebook.scalar(QStringLiteral("SELECT 标题 FROM 墨笺锦匣 WHERE rowid = ?1"), {store::Value(id)}).toText();
}

// What the user does while a title typed into the grid is pending and the
// file refuses to store it.
enum class Action { LeaveGrid, ChooseAnotherRow, ClickSave, PressCtrlS, ClickExit };

// Returns what the user was told: the error box, and for 退出 the question
// whether to give up the edit that cannot be stored, answered No.
QStringList perform(Action action, TForm_mjjx& window)
{
    QStringList asked;
    switch (action) {
    case Action::LeaveGrid:
        QTest::mouseClick(window.DBMemo_nr->viewport(), Qt::LeftButton);
        break;
    case Action::ChooseAnotherRow: {
        const QRect cell = window.DBGrid_bg->visualRect(window.DBGrid_bg->model()->index(2, 0));
        QTest::mouseClick(window.DBGrid_bg->viewport(), Qt::LeftButton, {}, cell.center());
        break;
    }
    case Action::ClickSave:
        QTest::mouseClick(window.Button_bc, Qt::LeftButton);
        break;
    case Action::PressCtrlS:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        break;
    case Action::ClickExit: {
        testsupport::ModalAnswerer answerer;
        answerer.answerMessagesWith(QMessageBox::No);
        QTest::mouseClick(window.Button_tch, Qt::LeftButton);
        asked = answerer.texts();
        break;
    }
    }
    return testsupport::takeReportedErrors() + asked;
}

}  // namespace

Q_DECLARE_METATYPE(Action)

// An error of the data layer ends the handler that started the operation, in
// whichever way the toolkit entered it (a focus change, a change of the
// current row, a click, a shortcut, a close): it reaches the error box from
// there and never passes through the toolkit's own code to the application's
// last net. The window stays usable and keeps what was typed.
class ErrorBoundaryTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    // Whatever a handler throws ends at its boundary and is said in the
    // user's words: running out of memory too, and a throw of something that
    // is no exception.
    void everyThrowEndsAtTheBoundary_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("an error of the data layer") << 0 << "数据文件坏了.";
        QTest::newRow("no memory left") << 1 << "内存不足.";
        QTest::newRow("another exception") << 2 << "something else.";
        QTest::newRow("no exception at all") << 3 << "未知错误.";
    }
    void everyThrowEndsAtTheBoundary()
    {
        QFETCH(int, kind);
        QFETCH(QString, said);
        const bool ended = !boundary::run([kind] {
            switch (kind) {
            case 0:
                throw store::DataError(QStringLiteral("数据文件坏了"));
            case 1:
                throw std::bad_alloc();
            case 2:
                throw std::runtime_error("something else");
            default:
                throw 42;
            }
        });
        QVERIFY(ended);
        QCOMPARE(testsupport::takeReportedErrors(), QStringList{said});
    }

    void aRefusedPostEndsAtItsHandler_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("focus leaves the grid") << Action::LeaveGrid;
        QTest::newRow("another row chosen in the grid") << Action::ChooseAnotherRow;
        QTest::newRow("click on 保存") << Action::ClickSave;
        QTest::newRow("Ctrl+S") << Action::PressCtrlS;
        QTest::newRow("click on 退出") << Action::ClickExit;
    }
    void aRefusedPostEndsAtItsHandler()
    {
        QFETCH(Action, action);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        const int pastHandlers = Application::errorsPastHandlers();
        const qint64 id = notebook.scalar(QStringLiteral("SELECT rowid FROM 墨笺锦匣 WHERE 标题 = '周报'")).toInteger();

        window->DBGrid_bg->setFocus();
        testsupport::typeText(window->DBGrid_bg, QStringLiteral("改过的"));
        refuseEntryWrites(notebook);
        const QStringList errors = perform(action, *window);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(kRefusal), qPrintable(errors.first()));
        QCOMPARE(Application::errorsPastHandlers(), pastHandlers);
        // Nothing was stored, nothing typed is lost, and the grid stays on
        // the entry being edited.
        QCOMPARE(storedTitle(notebook, id), QStringLiteral("周报"));
        QVERIFY(window->isVisible());
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Edit);
        QCOMPARE(window->ADOTable_mjjx.asText(entryColumn::kTitle), QStringLiteral("改过的"));
        QCOMPARE(window->ADOTable_mjjx.rowNumber(), 1);
        QCOMPARE(window->DBGrid_bg->currentIndex().row(), 0);

        // Once the file takes changes again, the next command stores it.
        dropRefusal(notebook);
        QTest::mouseClick(window->Button_bc, Qt::LeftButton);
        QCOMPARE(storedTitle(notebook, id), QStringLiteral("改过的"));
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Browse);
        QCOMPARE(Application::errorsPastHandlers(), pastHandlers);
    }

    void aRefusedTextPostKeepsTheEditorsText()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        const int pastHandlers = Application::errorsPastHandlers();

        window->DBMemo_nr->setFocus();
        window->DBMemo_nr->moveCursor(QTextCursor::End);
        testsupport::typeText(window->DBMemo_nr, QStringLiteral("，补一句"));
        refuseEntryWrites(notebook);
        QTest::mouseClick(window->Button_bc, Qt::LeftButton);

        QCOMPARE(testsupport::takeReportedErrors().size(), 1);
        QCOMPARE(Application::errorsPastHandlers(), pastHandlers);
        QCOMPARE(window->DBMemo_nr->toPlainText(), QStringLiteral("本周完成了报表，补一句"));
        // The editor goes on taking keys after the error.
        testsupport::typeText(window->DBMemo_nr, QStringLiteral("！"));
        QCOMPARE(window->DBMemo_nr->toPlainText(), QStringLiteral("本周完成了报表，补一句！"));

        dropRefusal(notebook);
        QTest::mouseClick(window->Button_bc, Qt::LeftButton);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE 标题 = '周报'")).toText(),
                 QStringLiteral("本周完成了报表，补一句！"));
    }

    // The restore of the view settings at start runs the check boxes'
    // handlers; an error in one of them ends the start itself, which reports
    // it to its caller.
    void aRefusedSettingsPostEndsTheCreationSequence()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setSetting(settingColumn::kWordWrap, false);
        notebook.exec(QStringLiteral("CREATE TRIGGER 拒绝 BEFORE UPDATE ON 初始化 BEGIN SELECT RAISE(ABORT, '%1'); END")
                          .arg(kRefusal));
        const int pastHandlers = Application::errorsPastHandlers();
        TForm_mjjx window(notebook.dataFile());
        QVERIFY_THROWS_EXCEPTION(store::DataError, window.FormCreate());
        QCOMPARE(testsupport::takeReportedErrors(), QStringList());
        QCOMPARE(Application::errorsPastHandlers(), pastHandlers);
    }
};

MJJX_TEST(ErrorBoundaryTest)
#include "ErrorBoundaryTest.moc"
