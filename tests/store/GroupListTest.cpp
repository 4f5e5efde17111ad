#include "StoreFixture.h"

#include "store/engine/DataError.h"
#include "store/notebook/GroupList.h"
#include "support/TestMain.h"

#include <QTest>

#include <optional>

namespace {

// (id, name) pairs, in stored order.
using Groups = QList<QPair<int, QString>>;

const QString kEveryGroup = QStringLiteral("SELECT fz, 分组 FROM 分组 ORDER BY rowid");

// "fz:name" for every group the view shows, in its order.
QStringList shownGroups(const store::TableView& view)
{
    QStringList out;
    const int id = view.columnIndex(group::kId);
    const int name = view.columnIndex(group::kName);
    for (int row = 0; row < view.displayRowCount(); ++row)
        out << view.displayValue(row, id).toText() + QLatin1Char(':') + view.displayValue(row, name).toText();
    return out;
}

QStringList storedGroups(TestNotebook& notebook)
{
    QStringList out;
    for (const QStringList& row : notebook.rows(kEveryGroup))
        out << row.join(QLatin1Char(':'));
    return out;
}

Groups groupsWithIds(int first, int last)
{
    Groups groups;
    for (int id = first; id <= last; ++id)
        groups.append({id, QStringLiteral("组%1").arg(id)});
    return groups;
}

}  // namespace

// The writes of the group list that the store makes as one: adding a group
// with the next free id, and swapping two neighbouring groups.
class GroupListTest : public QObject {
    Q_OBJECT

private slots:
    void nextFreeId_data()
    {
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<int>("expected");  // -1: none
        QList<qint64> all;
        for (int id = 0; id <= 255; ++id)
            all << id;
        QList<qint64> allBut17 = all;
        allBut17.removeOne(17);
        QTest::newRow("none") << QList<qint64>{} << 0;
        QTest::newRow("a gap") << QList<qint64>{0, 1, 3} << 2;
        QTest::newRow("ids outside 0 to 255 are ignored") << QList<qint64>{300, -1, 256} << 0;
        QTest::newRow("out of order, the last one taken") << QList<qint64>{2, 0, 255} << 1;
        QTest::newRow("all 256 in use") << all << -1;
        QTest::newRow("one left, among ids outside") << (allBut17 << 300 << -5) << 17;
    }
    void nextFreeId()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(int, expected);
        const std::optional<int> id = store::nextFreeGroupId(std::vector<qint64>(ids.begin(), ids.end()));
        QCOMPARE(id.value_or(-1), expected);
    }

    // An entry typed while another file took the notebook's place goes to
    // the group the user knew: same id and name, else the same name; and
    // where that is gone, the first group that takes entries.
    void theSameGroupInAnotherFile_data()
    {
        QTest::addColumn<Groups>("groups");
        QTest::addColumn<int>("same");   // the id found for 3 "工作"; -1: none
        QTest::addColumn<int>("first");  // the first group for entries; -1: none
        const QString all = QStringLiteral("全部");
        const QString work = QStringLiteral("工作");
        const QString life = QStringLiteral("生活");
        QTest::newRow("the same id and name")
            << Groups{{0, all}, {5, work}, {3, work}} << 3 << 5;
        QTest::newRow("the same name under another id") << Groups{{0, all}, {7, work}} << 7 << 7;
        QTest::newRow("the id named otherwise") << Groups{{3, life}, {0, all}} << -1 << 3;
        QTest::newRow("only the group that lists all") << Groups{{0, all}} << -1 << -1;
    }
    void theSameGroupInAnotherFile()
    {
        QFETCH(Groups, groups);
        QFETCH(int, same);
        QFETCH(int, first);
        ConnectedNotebook notebook;
        notebook.setGroups(groups);
        store::TableView view(notebook.connection, kGroupsTable);
        view.open();
        QCOMPARE(store::sameGroupForEntries(view, 3, QStringLiteral("工作")).value_or(-1), same);
        QCOMPARE(store::firstGroupForEntries(view).value_or(-1), first);
        QCOMPARE(store::groupNamed(view, QStringLiteral("全部")).value_or(-1), 0);
        QCOMPARE(store::sameGroupForEntries(view, 0, QStringLiteral("全部")), std::nullopt);
        QCOMPARE(store::groupName(view, 3), same == 3 ? std::optional<QString>(QStringLiteral("工作"))
                                            : first == 3 ? std::optional<QString>(QStringLiteral("生活"))
                                                         : std::nullopt);
    }

    // The id comes from the file, not from the view: another program added a
    // group after the view was opened, and its id is not handed out again.
    void addTakesTheIdFromTheFile()
    {
        ConnectedNotebook notebook;
        notebook.setGroups({{0, "全部"}, {1, "笔记"}});
        store::TableView groups(notebook.connection, kGroupsTable);
        groups.open();
        notebook.exec(QStringLiteral("INSERT INTO 分组 (fz, 分组) VALUES (2, '别处')"));

        QCOMPARE(store::addGroup(groups, QStringLiteral("分组")).value_or(-1), 3);
        QCOMPARE(storedGroups(notebook), (QStringList{"0:全部", "1:笔记", "2:别处", "3:分组"}));
        QCOMPARE(groups.state(), store::ViewState::Browse);
        QCOMPARE(groups.rowNumber(), groups.rowCount());
        QCOMPARE(groups.asInteger(group::kId), 3);
        QCOMPARE(groups.asText(group::kName), QStringLiteral("分组"));
    }

    // All 256 ids in use, the last of them taken by another program after the
    // view was opened: nothing is added.
    void addWithAllIdsInUseAddsNothing()
    {
        ConnectedNotebook notebook;
        notebook.setGroups(groupsWithIds(0, 254));
        store::TableView groups(notebook.connection, kGroupsTable);
        groups.open();
        notebook.exec(QStringLiteral("INSERT INTO 分组 (fz, 分组) VALUES (255, '别处')"));
        const QStringList before = storedGroups(notebook);

        QCOMPARE(store::addGroup(groups, QStringLiteral("分组")).value_or(-1), -1);
        QCOMPARE(storedGroups(notebook), before);
        QCOMPARE(groups.rowCount(), 255);
        QCOMPARE(groups.state(), store::ViewState::Browse);
    }

    // A rename pending in the view is stored before the add, as its own write.
    void addStoresAPendingRenameFirst()
    {
        ConnectedNotebook notebook;
        notebook.setGroups({{0, "全部"}, {1, "笔记"}});
        store::TableView groups(notebook.connection, kGroupsTable);
        groups.open();
        groups.goToRow(2);
        groups.edit();
        groups.setValue(group::kName, QStringLiteral("日记"));

        QCOMPARE(store::addGroup(groups, QStringLiteral("分组")).value_or(-1), 2);
        QCOMPARE(storedGroups(notebook), (QStringList{"0:全部", "1:日记", "2:分组"}));
        QCOMPARE(shownGroups(groups), storedGroups(notebook));
    }

    void swap_data()
    {
        QTest::addColumn<int>("lowerRow");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("current");
        QTest::newRow("the last row and the one above") << 3 << QStringList{"1:A", "5:C", "2:B"} << 3;
        QTest::newRow("the second row and the first") << 2 << QStringList{"2:B", "1:A", "5:C"} << 2;
        QTest::newRow("the first row: nothing above it") << 1 << QStringList{"1:A", "2:B", "5:C"} << 1;
        QTest::newRow("past the last row") << 4 << QStringList{"1:A", "2:B", "5:C"} << 1;
    }
    void swap()
    {
        QFETCH(int, lowerRow);
        QFETCH(QStringList, after);
        QFETCH(int, current);
        ConnectedNotebook notebook;
        notebook.setGroups({{1, "A"}, {2, "B"}, {5, "C"}});
        store::TableView groups(notebook.connection, kGroupsTable);
        groups.open();

        store::swapGroupWithRowAbove(groups, lowerRow);
        QCOMPARE(storedGroups(notebook), after);
        QCOMPARE(shownGroups(groups), after);
        QCOMPARE(groups.rowNumber(), current);
        QCOMPARE(groups.state(), store::ViewState::Browse);
    }

    // One of the two writes of a swap is refused: neither is in the file, and
    // the view shows the stored rows again, on the row it stood on, with no
    // write pending. Once the write is accepted, the same swap goes through.
    void swapWithARefusedWriteLeavesBothRows_data()
    {
        QTest::addColumn<QString>("refused");
        // The upper row (A, 1) is written first, with the lower row's group.
        QTest::newRow("first write") << "OLD.fz = 1 AND NEW.fz = 2";
        QTest::newRow("second write") << "OLD.fz = 2 AND NEW.fz = 1";
    }
    void swapWithARefusedWriteLeavesBothRows()
    {
        QFETCH(QString, refused);
        ConnectedNotebook notebook;
        notebook.setGroups({{1, "A"}, {2, "B"}, {5, "C"}});
        const QStringList before = storedGroups(notebook);
        notebook.exec(QStringLiteral("CREATE TRIGGER 拒绝 BEFORE UPDATE ON 分组 WHEN %1 "
                                     "BEGIN SELECT RAISE(ABORT, '不许写入'); END")
                          .arg(refused));
        store::TableView groups(notebook.connection, kGroupsTable);
        groups.open();
        groups.goToRow(2);

        try {
            store::swapGroupWithRowAbove(groups, 2);
            QFAIL("the swap went through");
        } catch (const store::DataError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("不许写入")), qPrintable(e.message()));
        }
        QCOMPARE(storedGroups(notebook), before);
        QCOMPARE(shownGroups(groups), before);
        QCOMPARE(groups.rowNumber(), 2);
        QCOMPARE(groups.state(), store::ViewState::Browse);

        notebook.exec(QStringLiteral("DROP TRIGGER 拒绝"));
        store::swapGroupWithRowAbove(groups, 2);
        QCOMPARE(storedGroups(notebook), (QStringList{"2:B", "1:A", "5:C"}));
        QCOMPARE(shownGroups(groups), storedGroups(notebook));
    }
};

MJJX_TEST(GroupListTest)
#include "GroupListTest.moc"
