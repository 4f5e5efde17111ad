/*
 * Checks the fixed appearance of TForm_dl, TForm_xgyhm and TForm_xgmm: each control's geometry,
 * text and font; each window's title, size, frame flags and centring on the screen; the Tab cycle;
 * and how many characters each edit box keeps and whether it masks them. All cases share one
 * AccessFixture, made in initTestCase with a non-empty digest. Windows creates one window per case
 * and deletes it when the case ends.
 */
#include "AccessFixture.h"
#include "support/TestMain.h"
#include "windows/dialogs/Unit_dl.h"
#include "windows/dialogs/Unit_xgmm.h"
#include "windows/dialogs/Unit_xgyhm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// Makes one of the three windows over a users view whose password is not
// empty, so that the login window shows itself. The windows only read, so one
// data file serves every case.
class Windows {
public:
    explicit Windows(AccessFixture& fixture) : m_fixture(fixture) {}
    // Deletes through the guarded pointer, so a window that already freed itself leaves null here
    // and the delete does nothing.
    ~Windows() { delete m_window.data(); }

    // dl and xgyhm are matched by name, and any other name makes a TForm_xgmm. The login gets an
    // empty callback as its ending action, and the account dialogs are made without a parent.
    QDialog* make(const QString& name)
    {
        store::TableView& users = *m_fixture.users;
        if (name == "dl")
            m_window = new TForm_dl(users, &m_fixture.mainWindow, nullptr, [] {});
        else if (name == "xgyhm")
            m_window = new TForm_xgyhm(users);
        else
            m_window = new TForm_xgmm(users);
        m_window->show();
        return m_window;
    }

private:
    AccessFixture& m_fixture;
    QPointer<QDialog> m_window;
};

// Returns what the user sees: a label's or button's text, an edit's contents, or, for any other
// widget, its window title.
QString shownText(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    return control->windowTitle();
}

}  // namespace

// The controls of the login window and the account dialogs: places, texts,
// frame, tab order, password boxes.
class DialogControlsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture = std::make_unique<AccessFixture>(QStringLiteral("用户"), digests::abc123); }
    void cleanupTestCase() { m_fixture.reset(); }

    // Each row is a control (or, with no control named, the window itself with
    // its caption and client size).
    void layout_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("text");
        // Rows are named by window and control, with "window" in place of the empty control name,
        // so every row name is distinct.
        const auto row = [](const char* window, const char* control, QRect place, const QString& text) {
            QTest::addRow("%s %s", window, *control ? control : "window") << window << control << place << text;
        };
        // In a window row, only the size of place is checked. The window's position is checked as
        // centring instead.
        row("dl", "", QRect(0, 0, 228, 93), "登录");
        row("dl", "Edit_mm", QRect(63, 32, 146, 20), "");
        row("dl", "Button_dl", QRect(63, 58, 60, 25), "登录");
        row("dl", "Button_qx", QRect(128, 58, 60, 25), "取消");
        row("dl", "Edit_yhm", QRect(63, 9, 146, 20), "用户");
        row("dl", "Label1", QRect(19, 11, 42, 12), "用户名:");
        row("dl", "Label3", QRect(19, 34, 30, 12), "密码:");

        row("xgyhm", "", QRect(0, 0, 234, 114), "修改用户名");
        row("xgyhm", "Edit_jyhm", QRect(68, 9, 153, 20), "用户");
        row("xgyhm", "Edit_xyhm", QRect(68, 32, 153, 20), "");
        row("xgyhm", "Edit_jmm", QRect(68, 55, 153, 20), "");
        row("xgyhm", "Button_dl", QRect(68, 81, 60, 25), "确定");
        row("xgyhm", "Button_qx", QRect(134, 81, 60, 25), "取消");
        row("xgyhm", "Label1", QRect(11, 12, 54, 12), "旧用户名:");
        row("xgyhm", "Label5", QRect(11, 35, 54, 12), "新用户名:");
        row("xgyhm", "Label3", QRect(11, 59, 54, 12), "您的密码:");

        row("xgmm", "", QRect(0, 0, 244, 114), "修改密码");
        row("xgmm", "Edit_jmm", QRect(80, 9, 153, 20), "");
        row("xgmm", "Edit_xmm", QRect(80, 32, 153, 20), "");
        row("xgmm", "Edit_qrxmm", QRect(80, 55, 153, 20), "");
        row("xgmm", "Button_dl", QRect(80, 81, 60, 25), "确定");
        row("xgmm", "Button_qx", QRect(146, 81, 60, 25), "取消");
        row("xgmm", "Label3", QRect(11, 13, 42, 12), "旧密码:");
        row("xgmm", "Label2", QRect(11, 36, 42, 12), "新密码:");
        row("xgmm", "Label4", QRect(11, 58, 66, 12), "确认新密码:");
    }
    void layout()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        Windows windows(*m_fixture);
        QDialog* dialog = windows.make(window);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        if (control.isEmpty()) {
            QCOMPARE(dialog->windowTitle(), text);
            QCOMPARE(dialog->size(), place.size());
            // Equal minimum and maximum sizes make the window fixed in size.
            QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
            const Qt::WindowFlags flags = dialog->windowFlags();
            // A title bar with no system menu, no close button and no minimize or maximize
            // buttons.
            QVERIFY(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint));
            QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
            const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
            // Up to 2 pixels off centre are allowed. For example, a frame centre at (641, 400)
            // against a desktop centre at (640, 401) gives a Manhattan length of 1 + 1 = 2 and
            // passes.
            QVERIFY((dialog->frameGeometry().center() - desktop.center()).manhattanLength() <= 2);
            return;
        }
        auto* widget = dialog->findChild<QWidget*>(control);
        QVERIFY2(widget, qPrintable(control));
        QCOMPARE(widget->geometry(), place);
        QCOMPARE(shownText(widget), text);
        QCOMPARE(widget->font().family(), QStringLiteral("宋体"));
        QCOMPARE(widget->font().pixelSize(), 12);
    }

    // Tab goes round the controls in this order, starting where the focus is
    // when the window shows.
    void tabOrder_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("order");
        // The login window starts in the password box; the user name box comes last in the cycle.
        QTest::newRow("login") << "dl" << QStringList{"Edit_mm", "Button_dl", "Button_qx", "Edit_yhm"};
        // Edit_jyhm is missing from this order: Tab never reaches the old-name box.
        QTest::newRow("user name, old name skipped")
            << "xgyhm" << QStringList{"Edit_xyhm", "Edit_jmm", "Button_dl", "Button_qx"};
        QTest::newRow("password") << "xgmm" << QStringList{"Edit_jmm", "Edit_xmm", "Edit_qrxmm", "Button_dl", "Button_qx"};
    }
    void tabOrder()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, order);
        Windows windows(*m_fixture);
        QDialog* dialog = windows.make(window);
        // Waits until the window is active, not just exposed, because focus and Tab work only in
        // the active window.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QStringList visited;
        // Takes one step more than the order is long, so the last Tab must bring the focus back to
        // the first control. For the login window the five reads are Edit_mm, Button_dl,
        // Button_qx, Edit_yhm, Edit_mm.
        for (int i = 0; i <= order.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            visited << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(visited, order + QStringList{order.first()});
    }

    // What typing or pasting 25 characters leaves in each box, and what the box
    // shows.
    void boxes_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<int>("kept");
        QTest::addColumn<bool>("stars");
        // Each box gets a typed row and a pasted row with the same expectation, so the limit must
        // hold against both.
        const auto row = [](const char* window, const char* box, int kept, bool stars) {
            for (bool paste : {false, true})
                QTest::addRow("%s %s %s", window, box, paste ? "pasted" : "typed") << window << box << paste << kept << stars;
        };
        // The login password box and the two new-password boxes keep 20 of the 25 characters; the
        // other boxes keep all 25. Only Edit_xyhm shows its text unmasked.
        row("dl", "Edit_mm", 20, true);
        row("xgmm", "Edit_xmm", 20, true);
        row("xgmm", "Edit_qrxmm", 20, true);
        row("xgmm", "Edit_jmm", 25, true);
        row("xgyhm", "Edit_jmm", 25, true);
        row("xgyhm", "Edit_xyhm", 25, false);
    }
    void boxes()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(bool, paste);
        QFETCH(int, kept);
        QFETCH(bool, stars);
        Windows windows(*m_fixture);
        auto* edit = windows.make(window)->findChild<QLineEdit*>(box);
        QVERIFY(edit);
        // The 25 letters are all different, so the cut point is visible exactly: keeping 20 leaves
        // abcdefghijklmnopqrst.
        const QString input = QStringLiteral("abcdefghijklmnopqrstuvwxy");
        if (paste) {
            // Pasting goes through the system clipboard and Ctrl+V, which replaces whatever the
            // clipboard held.
            QApplication::clipboard()->setText(input);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(edit, input);
        }
        QCOMPARE(edit->text(), input.left(kept));
        // Masked boxes display one * per kept character, for example 20 stars for Edit_mm.
        QCOMPARE(edit->displayText(), stars ? QString(kept, QLatin1Char('*')) : input.left(kept));
    }

private:
    std::unique_ptr<AccessFixture> m_fixture;
};

MJJX_TEST(DialogControlsTest)
#include "DialogControlsTest.moc"
