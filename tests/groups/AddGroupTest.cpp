/*
 * Checks the 增加 button of the groups dialog: which id it picks, how it stores the new row and
 * makes it current, and what happens when every id is taken. GroupsFixture is built from "id:name"
 * strings and runs the checks through withDialog while the dialog is open. storedGroups reads the
 * table back in the same form, so each expected list is the seed plus one "id:分组" per click.
 */
#include "GroupsFixture.h"

#include "store/notebook/Schema.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

// "增加" stores a group named "分组" with the smallest id from 0 to 255 that
// no row holds, as the last row, and makes it current.
class AddGroupTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void theNextFreeId_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        // Each case clicks twice. first is the id the first click takes, and second is the next id
        // once that one is used. For example, {0,1,3} gives 2, then 4.
        QTest::newRow("a gap, then after the last") << QStringList{"0:全部", "1:工作", "3:学习"} << 2 << 4;
        QTest::newRow("ids outside 0 to 255 are ignored") << QStringList{"300:甲", "-1:乙"} << 0 << 1;
        // A row with an empty id holds 0, so with 0 and 1 in use the first free id is 2.
        QTest::newRow("an empty id counts as 0") << QStringList{":甲", "1:乙"} << 2 << 3;
        QTest::newRow("ids out of order") << QStringList{"2:甲", "0:乙", "255:丙"} << 1 << 3;
        QTest::newRow("an empty list") << QStringList{} << 0 << 1;
    }
    void theNextFreeId()
    {
        QFETCH(QStringList, groups);
        QFETCH(int, first);
        QFETCH(int, second);
        GroupsFixture f(groups);
        QStringList stored = groups;
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            for (int id : {first, second}) {
                QTest::mouseClick(dialog.Button_zj, Qt::LeftButton);
                QCOMPARE(dialog.nextFreeId(), id);
                stored << QStringLiteral("%1:分组").arg(id);
                QCOMPARE(f.storedGroups(), stored);
                QCOMPARE(gridNames(dialog).constLast(), QStringLiteral("分组"));
                store::TableView& view = f.window->ADOTable_fz;
                // rowNumber equal to rowCount means the new group is the last row and the current
                // one.
                QCOMPARE(view.rowNumber(), view.rowCount());
                QCOMPARE(view.asInteger(store::schema::groups::kId), id);
                QCOMPARE(view.state(), store::ViewState::Browse);
                // No message box opened: the dialog is still the active modal window.
                QCOMPARE(QApplication::activeModalWidget(), &dialog);
            }
        }));
    }

    // With all 256 ids in use nothing is added, and a message says why.
    void allIdsInUse()
    {
        QStringList groups;
        for (int id = 255; id >= 0; --id)
            groups << QStringLiteral("%1:组%1").arg(id);
        groups << QStringLiteral("300:外");
        GroupsFixture f(groups);
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            const int before = dialog.nextFreeId();
            // Earlier messages are cleared so that only the one from this click is compared.
            f.answerer.clear();
            QTest::mouseClick(dialog.Button_zj, Qt::LeftButton);
            QCOMPARE(f.answerer.texts(), QStringList{QStringLiteral("分组编号0到255都已用完,不能再增加分组!")});
            QCOMPARE(f.answerer.messages().first().caption, QStringLiteral("信息"));
            QCOMPARE(dialog.nextFreeId(), before);
            QCOMPARE(gridNames(dialog).size(), groups.size());
            QCOMPARE(f.window->ADOTable_fz.state(), store::ViewState::Browse);
            QVERIFY(dialog.isVisible());
        }));
        // After the dialog closes, the table holds exactly the seeded rows.
        QCOMPARE(f.storedGroups(), groups);
    }
};

MJJX_TEST(AddGroupTest)
#include "AddGroupTest.moc"
