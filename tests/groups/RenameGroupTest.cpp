/*
 * Checks a rename in the groups dialog through eight data rows: four ways of finishing, each with
 * the cell editor open or closed by Enter. Every row types 办公 over 工作 and checks that the view is
 * in Edit, that 保存 is enabled and that the file is unchanged. After the dialog closes, it compares
 * the stored groups and the window's group selector against the expected name. A separate slot
 * checks that Escape drops the typed change.
 */
#include "GroupsFixture.h"

#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// Row 1, "1:工作", is the one renamed; the expected lists after closing differ from this one only in
// that name.
const QStringList kGroups{"0:全部", "1:工作", "2:生活"};

}  // namespace

// A name typed over a group's name is stored by "保存" or by going to another
// row; closing the dialog drops it otherwise. "保存" can be clicked only
// while a change is pending.
class RenameGroupTest : public QObject {
    Q_OBJECT

private slots:
    // Discards errors reported before this test, so that cleanup sees only errors raised during
    // it.
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void rename_data()
    {
        QTest::addColumn<bool>("enter");  // the cell's editor is closed with Enter first
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("stored");
        // Gives rows such as "保存, after Enter" and "返回, editor open".
        for (bool enter : {false, true}) {
            const char* editor = enter ? "after Enter" : "editor open";
            QTest::addRow("保存, %s", editor) << enter << "保存" << true;
            QTest::addRow("another row, %s", editor) << enter << "another row" << true;
            QTest::addRow("返回, %s", editor) << enter << "返回" << false;
            QTest::addRow("close box, %s", editor) << enter << "close box" << false;
        }
    }
    void rename()
    {
        QFETCH(bool, enter);
        QFETCH(QString, then);
        QFETCH(bool, stored);
        GroupsFixture f(kGroups);
        QPointer<TForm_fz> shown;
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            shown = &dialog;
            store::TableView& view = f.window->ADOTable_fz;
            clickRow(dialog.DBGrid_fz, 1);
            // Before anything is typed, no change is pending, so 保存 is grey.
            QVERIFY(!dialog.Button_bc->isEnabled());
            testsupport::typeText(dialog.DBGrid_fz, QStringLiteral("办公"));
            QCOMPARE(view.state(), store::ViewState::Edit);
            QVERIFY(dialog.Button_bc->isEnabled());
            if (enter) {
                // Enter closes the cell editor; the change stays pending.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QCOMPARE(view.state(), store::ViewState::Edit);
                QVERIFY(dialog.Button_bc->isEnabled());
                QVERIFY(dialog.isVisible());
            }
            // Neither Edit state nor Enter writes anything; the file still holds 工作.
            QCOMPARE(f.storedGroups(), kGroups);

            if (then == "保存") {
                QTest::mouseClick(dialog.Button_bc, Qt::LeftButton);
            } else if (then == "another row") {
                clickRow(dialog.DBGrid_fz, 2);
                // rowNumber counts from 1, so grid row 2 is row 3; leaving the edited row stores
                // the rename.
                QCOMPARE(view.rowNumber(), 3);
            } else if (then == "返回") {
                QTest::mouseClick(dialog.Button_fh, Qt::LeftButton);
                // The dialog is gone, so the Browse checks below are skipped, and withDialog finds
                // nothing left to close.
                return;
            } else {
                // close() stands for the title bar's close box.
                dialog.close();
                return;
            }
            QCOMPARE(view.state(), store::ViewState::Browse);
            QVERIFY(!dialog.Button_bc->isEnabled());
            QCOMPARE(gridNames(dialog), (QStringList{"全部", "办公", "生活"}));
        }));
        // The dialog is freed some time after it closes, so the pointer is polled until it becomes
        // null.
        QTRY_VERIFY(shown.isNull());  // freed on closing
        const QString name = stored ? QStringLiteral("办公") : QStringLiteral("工作");
        QCOMPARE(f.storedGroups(), (QStringList{"0:全部", "1:" + name, "2:生活"}));
        // The window's selector shows the same name as the file, so it was read again after the
        // dialog closed.
        QCOMPARE(listItems(f.window->DBLookupComboBox_fz), (QStringList{"全部", name, "生活"}));
        QCOMPARE(f.window->ADOTable_fz.state(), store::ViewState::Browse);
    }

    // Escape in the grid drops the change being typed, and "保存" goes grey.
    void escapeDropsTheChange()
    {
        GroupsFixture f(kGroups);
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            clickRow(dialog.DBGrid_fz, 1);
            testsupport::typeText(dialog.DBGrid_fz, QStringLiteral("办公"));
            // The first Escape goes to the cell editor and closes it; the second, sent to the
            // grid, gives up the pending edit.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTest::keyClick(dialog.DBGrid_fz, Qt::Key_Escape);
            QCOMPARE(f.window->ADOTable_fz.state(), store::ViewState::Browse);
            QVERIFY(!dialog.Button_bc->isEnabled());
            QCOMPARE(gridNames(dialog), (QStringList{"全部", "工作", "生活"}));
            // Two Escapes give up only the edit; the dialog stays open.
            QVERIFY(dialog.isVisible());
        }));
        QCOMPARE(f.storedGroups(), kGroups);
    }
};

MJJX_TEST(RenameGroupTest)
#include "RenameGroupTest.moc"
