#include "GroupsFixture.h"

#include "controls/DBGrid.h"
#include "controls/DBMemo.h"
#include "support/FakeInputMethod.h"
#include "support/TestMain.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

const QStringList kGroups{"0:全部", "1:工作"};

// Cell editors of the grid that are open, or opening: shown or about to be.
int openEditors(const DBGrid* grid)
{
    int open = 0;
    for (const QLineEdit* editor : grid->findChildren<QLineEdit*>())
        open += editor->isHidden() ? 0 : 1;
    return open;
}

}  // namespace

// A group's name being composed with an input method when the groups dialog
// closes. The dialog goes, and with it whatever the input method still held:
// nothing of it is stored (closing drops a rename anyway), no cell editor
// opens in the closing dialog, and the program goes on.
class GroupNameCompositionTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void closingDuringACompositionLeavesNothingOfIt_data()
    {
        QTest::addColumn<bool>("closeBox");  // otherwise 返回
        QTest::newRow("返回") << false;
        QTest::newRow("close box") << true;
    }
    void closingDuringACompositionLeavesNothingOfIt()
    {
        QFETCH(bool, closeBox);
        GroupsFixture f(kGroups);
        testsupport::FakeInputMethod inputMethod;
        QPointer<TForm_fz> closed;
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            closed = &dialog;
            QTest::mouseClick(dialog.Button_zj, Qt::LeftButton);
            QVERIFY(dialog.DBGrid_fz->hasFocus());
            QVERIFY(inputMethod.compose({"x", "xue", "xue xi"}));
            QCOMPARE(openEditors(dialog.DBGrid_fz), 1);
            if (closeBox)
                QVERIFY(dialog.close());
            else
                QTest::mouseClick(dialog.Button_fh, Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
            QVERIFY2(!inputMethod.isComposing(), "the composition outlived the dialog");
        }));
        QVERIFY(closed);
        QCOMPARE(openEditors(closed->DBGrid_fz), 0);
        // The input method, told the focus moved, hands over nothing now.
        f.window->DBMemo_nr->setFocus();
        QTRY_VERIFY(!closed);
        QCOMPARE(f.storedGroups(), kGroups + QStringList{"2:分组"});
        QCOMPARE(f.window->ADOTable_fz.state(), store::ViewState::Browse);
    }

    // An input method may still deliver text it held to the grid of a dialog
    // that has closed (it reaches the program later than the close): no cell
    // editor opens for it there, and no edit starts.
    void textArrivingAfterTheDialogClosedOpensNoEditor()
    {
        GroupsFixture f(kGroups);
        QPointer<TForm_fz> closed;
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            closed = &dialog;
            QTest::mouseClick(dialog.Button_fh, Qt::LeftButton);
            QVERIFY(!dialog.isVisible());
            for (const QString& preedit : {QStringLiteral("xue xi"), QString()}) {
                QInputMethodEvent event(preedit, {});
                if (preedit.isEmpty())
                    event.setCommitString(QStringLiteral("学习"));
                QCoreApplication::sendEvent(dialog.DBGrid_fz, &event);
                QCOMPARE(openEditors(dialog.DBGrid_fz), 0);
            }
        }));
        QCOMPARE(f.window->ADOTable_fz.state(), store::ViewState::Browse);
        QTRY_VERIFY(!closed);
        QCOMPARE(f.storedGroups(), kGroups);
    }
};

MJJX_TEST(GroupNameCompositionTest)
#include "GroupNameCompositionTest.moc"
