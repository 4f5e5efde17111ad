#include "GroupsFixture.h"

#include "controls/DBGrid.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

const QStringList kGroups{"0:全部", "1:工作", "2:生活"};

}  // namespace

// The groups dialog opens with the focus in its grid, where Tab moves between
// rows (and past the last makes a new one): Ctrl+Tab and Ctrl+Shift+Tab lead
// out of the grid, and Escape closes the dialog as 返回 does, once nothing
// typed or made in the grid is left to give up.
class GroupsKeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void ctrlTabLeavesTheGrid_data()
    {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QString>("button");
        QTest::newRow("forward: 增加") << true << "Button_zj";
        QTest::newRow("back: 返回") << false << "Button_fh";
    }
    void ctrlTabLeavesTheGrid()
    {
        QFETCH(bool, forward);
        QFETCH(QString, button);
        GroupsFixture f(kGroups);
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            QVERIFY(dialog.DBGrid_fz->hasFocus());
            QTest::keyClick(dialog.DBGrid_fz, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                            forward ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), dialog.findChild<QPushButton*>(button));
            QCOMPARE(f.window->ADOTable_fz.state(), store::ViewState::Browse);
        }));
        QCOMPARE(f.storedGroups(), kGroups);
    }

    // Each Escape gives up one thing, the innermost first; the one after
    // the last closes the dialog.
    void escapeGivesUpWhatIsPendingThenCloses_data()
    {
        QTest::addColumn<QString>("pending");
        QTest::addColumn<int>("escapesToClose");
        QTest::newRow("nothing") << "nothing" << 1;
        QTest::newRow("a new row made by Tab past the last") << "new row" << 2;
        QTest::newRow("a name being typed") << "typing" << 3;
    }
    void escapeGivesUpWhatIsPendingThenCloses()
    {
        QFETCH(QString, pending);
        QFETCH(int, escapesToClose);
        GroupsFixture f(kGroups);
        QPointer<TForm_fz> shown;
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            shown = &dialog;
            if (pending == QLatin1String("new row")) {
                clickRow(dialog.DBGrid_fz, 2);
                QTest::keyClick(dialog.DBGrid_fz, Qt::Key_Tab);
                QCOMPARE(f.window->ADOTable_fz.state(), store::ViewState::Insert);
            } else if (pending == QLatin1String("typing")) {
                clickRow(dialog.DBGrid_fz, 1);
                testsupport::typeText(dialog.DBGrid_fz, QStringLiteral("办公"));
            }
            for (int i = 1; i < escapesToClose; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                QVERIFY2(dialog.isVisible(), qPrintable(QStringLiteral("closed by Escape %1").arg(i)));
            }
            QCOMPARE(f.window->ADOTable_fz.state(), store::ViewState::Browse);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
        }));
        QTRY_VERIFY(shown.isNull());  // freed, as every close frees it
        QCOMPARE(f.storedGroups(), kGroups);
    }
};

MJJX_TEST(GroupsKeyboardTest)
#include "GroupsKeyboardTest.moc"
