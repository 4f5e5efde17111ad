#include "GroupsFixture.h"

#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "support/Choosing.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QPushButton>
#include <QTest>

namespace {

const QStringList kThree{"1:A", "2:B", "5:C"};

// Three groups with two entries each.
struct ThreeGroups : GroupsFixture {
    ThreeGroups() : GroupsFixture(kThree, {1, 2, 5, 1, 2, 5}) {}
};

QPushButton* buttonNamed(TForm_fz& dialog, const QString& text)
{
    return text == QStringLiteral("上移") ? dialog.Button_sy : dialog.Button_xy;
}

}  // namespace

// "上移" and "下移" swap the contents of two neighbouring rows, so that every
// group keeps its id and its entries; the moved group stays current.
class MoveGroupTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void move_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("current");
        QTest::newRow("up from the last row") << kThree << "上移" << 3 << QStringList{"1:A", "5:C", "2:B"} << 2;
        QTest::newRow("up from the middle") << kThree << "上移" << 2 << QStringList{"2:B", "1:A", "5:C"} << 1;
        QTest::newRow("down from the first row") << kThree << "下移" << 1 << QStringList{"2:B", "1:A", "5:C"} << 2;
        QTest::newRow("down from the middle") << kThree << "下移" << 2 << QStringList{"1:A", "5:C", "2:B"} << 3;
        QTest::newRow("up on the first row") << kThree << "上移" << 1 << kThree << 1;
        QTest::newRow("down on the last row") << kThree << "下移" << 3 << kThree << 3;
        QTest::newRow("up on a single row") << QStringList{"7:A"} << "上移" << 1 << QStringList{"7:A"} << 1;
        QTest::newRow("down on a single row") << QStringList{"7:A"} << "下移" << 1 << QStringList{"7:A"} << 1;
        QTest::newRow("a row without an id keeps it empty")
            << QStringList{"1:A", ":B"} << "上移" << 2 << QStringList{":B", "1:A"} << 1;
    }
    void move()
    {
        QFETCH(QStringList, groups);
        QFETCH(QString, button);
        QFETCH(int, row);
        QFETCH(QStringList, stored);
        QFETCH(int, current);
        QList<int> entries;
        for (const QString& group : groups)
            entries << group.section(':', 0, 0).toInt();
        GroupsFixture f(groups, entries);
        const QStringList stayed = f.storedEntries();

        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            clickRow(dialog.DBGrid_fz, row - 1);
            QCOMPARE(f.window->ADOTable_fz.rowNumber(), row);
            QTest::mouseClick(buttonNamed(dialog, button), Qt::LeftButton);
            QCOMPARE(f.storedGroups(), stored);
            QStringList names;
            for (const QString& group : stored)
                names << group.section(':', 1);
            QCOMPARE(gridNames(dialog), names);
            QCOMPARE(f.window->ADOTable_fz.rowNumber(), current);
            QCOMPARE(dialog.DBGrid_fz->currentIndex().row(), current - 1);
            QCOMPARE(f.window->ADOTable_fz.state(), store::ViewState::Browse);
            QVERIFY(dialog.DBGrid_fz->hasFocus());
        }));
        QCOMPARE(f.storedEntries(), stayed);
    }

    // Moving the group down and up again brings back the first order; the
    // entries never change, and a group still lists its own entries.
    void entriesStayWithTheirGroups()
    {
        ThreeGroups f;
        const QStringList entries = f.storedEntries();
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            clickRow(dialog.DBGrid_fz, 0);
            QTest::mouseClick(dialog.Button_xy, Qt::LeftButton);
            QTest::mouseClick(dialog.Button_xy, Qt::LeftButton);
            QCOMPARE(f.storedGroups(), (QStringList{"2:B", "5:C", "1:A"}));
            QCOMPARE(f.window->ADOTable_fz.rowNumber(), 3);
        }));
        QCOMPARE(f.storedEntries(), entries);
        testsupport::chooseFromList(f.window->DBLookupComboBox_fz, QStringLiteral("C"));
        QCOMPARE(testsupport::gridTitles(*f.window), (QStringList{"条目5", "条目5"}));
        testsupport::chooseFromList(f.window->DBLookupComboBox_fz, QStringLiteral("A"));
        QCOMPARE(testsupport::gridTitles(*f.window), (QStringList{"条目1", "条目1"}));
    }

    // A rename still being typed is stored before the move and moves with
    // its group.
    void aRenameBeingTypedMovesWithItsGroup()
    {
        ThreeGroups f;
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            clickRow(dialog.DBGrid_fz, 2);
            testsupport::typeText(dialog.DBGrid_fz, QStringLiteral("丙"));
            QTest::mouseClick(dialog.Button_sy, Qt::LeftButton);
            QCOMPARE(f.storedGroups(), (QStringList{"1:A", "5:丙", "2:B"}));
            QCOMPARE(gridNames(dialog), (QStringList{"A", "丙", "B"}));
        }));
    }

    // The order is that of the stored rows: it is the same when the dialog
    // opens again, after a compaction and after a restart.
    void theNewOrderIsKept()
    {
        ThreeGroups f;
        const QStringList moved{"1:A", "5:C", "2:B"};
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            clickRow(dialog.DBGrid_fz, 2);
            QTest::mouseClick(dialog.Button_sy, Qt::LeftButton);
        }));
        QVERIFY(f.withDialog([&](TForm_fz& dialog) { QCOMPARE(gridNames(dialog), (QStringList{"A", "C", "B"})); }));

        QTest::mouseClick(f.window->Button_ys, Qt::LeftButton);
        f.notebook.closeReader();  // the compacted file is a new one
        QCOMPARE(f.storedGroups(), moved);
        QCOMPARE(listItems(f.window->DBLookupComboBox_fz), (QStringList{"A", "C", "B"}));
        QVERIFY(f.withDialog([&](TForm_fz& dialog) { QCOMPARE(gridNames(dialog), (QStringList{"A", "C", "B"})); }));

        f.window->close();
        f.window.reset();
        f.openWindow();
        QCOMPARE(listItems(f.window->DBLookupComboBox_fz), (QStringList{"A", "C", "B"}));
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            QCOMPARE(gridNames(dialog), (QStringList{"A", "C", "B"}));
            // Added after the move, the new group comes last.
            QTest::mouseClick(dialog.Button_zj, Qt::LeftButton);
        }));
        QCOMPARE(f.storedGroups(), moved + QStringList{"0:分组"});
        testsupport::chooseFromList(f.window->DBLookupComboBox_fz, QStringLiteral("B"));
        QCOMPARE(testsupport::gridTitles(*f.window), (QStringList{"条目2", "条目2"}));
    }

    // The second write of a move fails: both rows stay as they were, in the
    // file and in the grid, the moved group is still current, and the error
    // reaches the error box. Once the write is accepted again, the move works.
    void aFailedSecondWriteLeavesBothRows_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("row");
        QTest::newRow("上移") << "上移" << 3;
        QTest::newRow("下移") << "下移" << 2;
    }
    void aFailedSecondWriteLeavesBothRows()
    {
        QFETCH(QString, button);
        QFETCH(int, row);
        ThreeGroups f;
        // The lower row (C, 5) refuses to become B (2); the upper row's write
        // comes first and is accepted.
        f.notebook.exec(QStringLiteral("CREATE TRIGGER 拒绝 BEFORE UPDATE ON 分组 WHEN OLD.fz = 5 AND NEW.fz = 2 "
                                       "BEGIN SELECT RAISE(ABORT, '不许写入'); END"));
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            clickRow(dialog.DBGrid_fz, row - 1);
            QTest::mouseClick(buttonNamed(dialog, button), Qt::LeftButton);
            const QStringList errors = testsupport::takeReportedErrors();
            QCOMPARE(errors.size(), 1);
            QVERIFY2(errors.first().contains(QStringLiteral("不许写入")), qPrintable(errors.first()));
            QCOMPARE(f.storedGroups(), kThree);
            QCOMPARE(gridNames(dialog), (QStringList{"A", "B", "C"}));
            QCOMPARE(f.window->ADOTable_fz.rowNumber(), row);
            QCOMPARE(dialog.DBGrid_fz->currentIndex().row(), row - 1);
            QCOMPARE(f.window->ADOTable_fz.state(), store::ViewState::Browse);
            QVERIFY(dialog.isVisible());

            f.notebook.exec(QStringLiteral("DROP TRIGGER 拒绝"));
            QTest::mouseClick(buttonNamed(dialog, button), Qt::LeftButton);
            QCOMPARE(f.storedGroups(), (QStringList{"1:A", "5:C", "2:B"}));
            QCOMPARE(gridNames(dialog), (QStringList{"A", "C", "B"}));
        }));
    }
};

MJJX_TEST(MoveGroupTest)
#include "MoveGroupTest.moc"
