#include "StoreFixture.h"

#include "store/notebook/EntryList.h"
#include "store/notebook/GroupList.h"
#include "support/TestMain.h"

#include <QTest>

using store::EntryList;
using Field = store::entrysearch::Field;

namespace {

const QString kRefusal = QStringLiteral("标记写不进去");

// The entries list of a window that shows the group named `shown`, with the
// groups view standing on the group of that id and `searchText` in the box.
struct ListedNotebook {
    ListedNotebook()
    {
        notebook.setGroups({{0, QStringLiteral("全部")}, {1, QStringLiteral("工作")}, {2, QStringLiteral("生活")}});
        notebook.addEntry(1, QStringLiteral("周报"), QStringLiteral("本周的报表"));
        notebook.addEntry(1, QStringLiteral("会议"), QStringLiteral("报表的会"));
        notebook.addEntry(1, QStringLiteral("读书"), QStringLiteral("一本书"));
        notebook.addEntry(2, QStringLiteral("菜谱"), QStringLiteral("报表以外"));
        entries.open();
        groups.open();
    }

    void show(qint64 id, const QString& name)
    {
        QVERIFY(groups.locate(group::kId, id));
        shown = name;
    }

    QStringList stored(const QString& sql) { return notebook.rows(sql).value(0); }

    ConnectedNotebook notebook;
    store::TableView entries{notebook.connection, kEntriesTable};
    store::TableView groups{notebook.connection, kGroupsTable};
    QString shown;
    QString searchText;
    QStringList renewedFor;
    EntryList list{entries, groups,
                   {[this] { return shown; }, [this] { return searchText; },
                    [this](const QString& text) { renewedFor << text; }}};
};

}  // namespace

// The rules of the notebook's list of entries, without a window: which
// entries it lists, where an entry may be added, and what follows a post
// while it lists the marks of a search.
class EntryListTest : public QObject {
    Q_OBJECT

private slots:
    // Where the list stands decides whether a new entry may start there and
    // which group it belongs to, however the row starts.
    void newEntriesBelongToTheShownGroupOnly_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("searches");  // the texts searched for, in order
        QTest::addColumn<int>("group");             // -1: no entry may start
        QTest::newRow("a group") << "工作" << QStringList{} << 1;
        QTest::newRow("the group that lists all") << "全部" << QStringList{} << -1;
        QTest::newRow("a search result in a group") << "工作" << QStringList{"报表"} << -1;
        QTest::newRow("a group again after an empty search") << "工作" << QStringList{"报表", ""} << 1;
    }
    void newEntriesBelongToTheShownGroupOnly()
    {
        QFETCH(QString, shown);
        QFETCH(QStringList, searches);
        QFETCH(int, group);
        ListedNotebook n;
        n.show(shown == QStringLiteral("全部") ? 0 : 1, shown);
        n.list.showGroup();
        for (const QString& text : searches)
            n.list.search(Field::Title, text);
        QCOMPARE(n.list.mayAddEntry(), group >= 0);
        QCOMPARE(n.list.isGroupList(), searches.isEmpty() || searches.last().isEmpty());

        // A row started by the view itself (the grid's Insert key).
        QCOMPARE(n.entries.insert(), group >= 0);
        if (group >= 0) {
            QCOMPARE(n.entries.asInteger(entry::kGroup), group);
            n.entries.cancel();
        }
        const qint64 before = n.notebook.count(kEntriesTable);
        QCOMPARE(n.list.addEntry(), group >= 0);
        QCOMPARE(n.notebook.count(kEntriesTable), before + (group >= 0 ? 1 : 0));
        if (group >= 0) {
            QCOMPARE(n.stored(QStringLiteral("SELECT 分组, 标题, coalesce(内容, '') FROM 墨笺锦匣 ORDER BY rowid DESC")),
                     (QStringList{QString::number(group), QStringLiteral("标题"), QString()}));
            QCOMPARE(n.entries.state(), store::ViewState::Browse);
            QCOMPARE(n.entries.asText(entry::kTitle), QStringLiteral("标题"));
        }
    }

    // The group that lists every entry is known by its name, whatever its id.
    void theGroupThatListsAllIsKnownByItsName()
    {
        ListedNotebook n;
        n.show(2, QStringLiteral("全部"));
        n.list.showGroup();
        QCOMPARE(n.entries.rowCount(), 4);
        n.show(0, QStringLiteral("工作"));
        n.list.showGroup();
        QCOMPARE(n.entries.rowCount(), 0);
        QVERIFY(store::listsEveryEntry(QStringLiteral("全部")));
        QVERIFY(!store::listsEveryEntry(QStringLiteral("全部 ")));
    }

    void titleClicksSortAscendingThenTurn()
    {
        ListedNotebook n;
        n.entries.setSort(QStringLiteral("标题 asc"));
        QCOMPARE(n.list.titleSort(), EntryList::TitleSort::None);
        QList<EntryList::TitleSort> seen;
        for (int click = 0; click < 3; ++click) {
            n.list.sortOnClick(entry::kTitle);
            seen << n.list.titleSort();
        }
        QCOMPARE(seen, (QList<EntryList::TitleSort>{EntryList::TitleSort::Ascending, EntryList::TitleSort::Descending,
                                                    EntryList::TitleSort::Ascending}));
        QCOMPARE(n.entries.sort(), QStringLiteral("标题 ASC"));
    }

    // While the marks are listed, a post renews them for the text in the box
    // and the list stands on the posted row's number again.
    void aPostRenewsTheListedMarks()
    {
        ListedNotebook n;
        n.show(1, QStringLiteral("工作"));
        n.list.showGroup();
        n.list.search(Field::Both, QStringLiteral("报表"));
        QCOMPARE(shownColumn(n.entries), (QStringList{"周报", "会议"}));
        n.searchText = QStringLiteral("会");
        n.entries.goToRow(2);
        n.entries.edit();
        n.entries.setValue(entry::kText, QStringLiteral("开会"));
        n.entries.post();
        QCOMPARE(shownColumn(n.entries), (QStringList{"会议"}));
        QCOMPARE(n.entries.rowNumber(), 1);
        QCOMPARE(n.renewedFor, QStringList{"会"});
    }

    // A renewal that fails is the list's failure, not the entry's: the entry
    // is stored, the view is done with it, and what is said names both.
    void aFailedRenewalLeavesTheEntryStored()
    {
        ListedNotebook n;
        n.show(1, QStringLiteral("工作"));
        n.list.showGroup();
        n.list.search(Field::Both, QStringLiteral("报表"));
        n.notebook.exec(QStringLiteral("CREATE TRIGGER 拒绝 BEFORE UPDATE OF 筛选 ON 墨笺锦匣 "
                                       "BEGIN SELECT RAISE(ABORT, '%1'); END")
                            .arg(kRefusal));
        n.entries.edit();
        n.entries.setValue(entry::kText, QStringLiteral("没有那个词了"));
        try {
            n.entries.post();
            QFAIL("the renewal went in although the file refused the marks");
        } catch (const store::ListNotRenewed& failed) {
            QVERIFY2(failed.message().startsWith(QStringLiteral("已保存，但列表没能按搜索更新")),
                     qPrintable(failed.message()));
            QVERIFY2(failed.message().contains(kRefusal), qPrintable(failed.message()));
        }
        QCOMPARE(n.stored(QStringLiteral("SELECT 内容, 筛选 FROM 墨笺锦匣 WHERE 标题 = '周报'")),
                 (QStringList{"没有那个词了", "1"}));
        QCOMPARE(n.entries.state(), store::ViewState::Browse);
        QCOMPARE(n.entries.asText(entry::kText), QStringLiteral("没有那个词了"));
        QVERIFY(n.renewedFor.isEmpty());
    }
};

MJJX_TEST(EntryListTest)
#include "EntryListTest.moc"
