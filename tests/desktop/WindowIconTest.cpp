/*
 * Checks that the notebook window, the login window and each modal dialog opened from the notebook
 * window show the program's icon. Every icon is rendered at 32 pixels and converted to ARGB32, so
 * images of different origin compare pixel by pixel. In the modal test each data row is a function
 * that opens a dialog; ModalAnswerer catches the QDialog, takes its icon and rejects it.
 */
#include "store/notebook/PasswordDigest.h"
#include "support/ModalAnswerer.h"
#include "support/NotebookWindow.h"
#include "support/SmallNotebook.h"
#include "support/TestMain.h"
#include "windows/base/ErrorBox.h"
#include "windows/base/InfoMessage.h"
#include "windows/base/ProgramIcon.h"
#include "windows/dialogs/Unit_dl.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>

using testsupport::openNotebookWindow;

namespace {

// The reference image; converting to one format keeps QCOMPARE from failing on format alone.
QImage programImage()
{
    return programIconPixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage iconImage(const QWidget* window)
{
    return window->windowIcon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

using OpenModal = std::function<void(TForm_mjjx&)>;
Q_DECLARE_METATYPE(OpenModal)

// The notebook window and every window it opens carry the program's icon,
// which the window system shows in the title bar and the task bar.
class WindowIconTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void theNotebookWindowAndTheLoginWindowCarryTheIcon()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        // A password, so that the login window shows itself.
        notebook.exec(QStringLiteral("UPDATE 用户表 SET 密码 = ?1"), {store::Value(store::jiami(QStringLiteral("密码")))});
        auto window = openNotebookWindow(notebook);
        // Without this, two null images would compare equal and the test would pass.
        QVERIFY(!programImage().isNull());
        QCOMPARE(iconImage(window.get()), programImage());

        // QPointer turns null if the login window deletes itself; QTRY_VERIFY polls until it
        // shows.
        QPointer<TForm_dl> login = new TForm_dl(window->ADOTable_yhb, window.get(), nullptr, [] {});
        QTRY_VERIFY(login && login->isVisible());
        QCOMPARE(iconImage(login), programImage());
        login->close();
    }

    void everyModalWindowCarriesTheIcon_data()
    {
        QTest::addColumn<OpenModal>("open");
        // Takes a pointer to a member button, so each row names the button it clicks.
        const auto click = [](QPushButton* TForm_mjjx::*button) {
            return OpenModal([button](TForm_mjjx& window) { QTest::mouseClick(window.*button, Qt::LeftButton); });
        };
        QTest::newRow("关于") << click(&TForm_mjjx::Button_gy);
        QTest::newRow("用户") << click(&TForm_mjjx::Button_yh);
        QTest::newRow("密码") << click(&TForm_mjjx::Button_mm);
        QTest::newRow("information message") << OpenModal([](TForm_mjjx& window) { infoMessage(&window, QStringLiteral("旧密码错误")); });
        QTest::newRow("error box") << OpenModal([](TForm_mjjx&) {
            // With the reporter cleared, errorbox::show has to display its own box for the
            // answerer to catch.
            errorbox::setReporter({});
            errorbox::show(QStringLiteral("数据文件不存在"));
            testsupport::recordErrors();
        });
    }
    void everyModalWindowCarriesTheIcon()
    {
        QFETCH(OpenModal, open);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        QImage shown;
        testsupport::ModalAnswerer answerer;
        // The expectation is registered before open() runs, because a modal dialog blocks until it
        // is answered.
        answerer.expect<QDialog>([&](QDialog& dialog) {
            shown = iconImage(&dialog);
            dialog.reject();
        });
        open(*window);
        QVERIFY(answerer.waitUntilAnswered());
        QCOMPARE(shown, programImage());
    }
};

MJJX_TEST(WindowIconTest)
#include "WindowIconTest.moc"
