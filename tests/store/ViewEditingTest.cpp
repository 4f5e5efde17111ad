#include "StoreFixture.h"

#include "store/engine/DataError.h"
#include "support/TestMain.h"

#include <QTest>

#include <memory>

using store::ViewState;

// Edit, insert, post, cancel and delete: the states of a view, what reaches
// the file and when, and the handler that runs after a post.
class ViewEditingTest : public QObject {
    Q_OBJECT

    // One notebook for every case (a keyed file is slow to open); each case
    // puts its own entries in place.
    std::unique_ptr<ConnectedNotebook> m_notebook;

    QString storedTitles(ConnectedNotebook& notebook)
    {
        QStringList titles;
        for (const QStringList& row : notebook.rows(QStringLiteral("SELECT 标题 FROM 墨笺锦匣 ORDER BY rowid")))
            titles << row[0];
        return titles.join(QLatin1Char(','));
    }

private slots:
    void initTestCase() { m_notebook = std::make_unique<ConnectedNotebook>(); }
    void cleanupTestCase() { m_notebook.reset(); }

    // Every move, an insert and another filter first settle a pending edit:
    // posted when a value changed, dropped when none did.
    void movesSettleThePendingEdit_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<bool>("changed");
        for (const char* move : {"next", "prior", "first", "moveBy", "insert", "append", "filter"}) {
            QTest::addRow("%s, changed", move) << QString::fromLatin1(move) << true;
            QTest::addRow("%s, unchanged", move) << QString::fromLatin1(move) << false;
        }
    }
    void movesSettleThePendingEdit()
    {
        QFETCH(QString, move);
        QFETCH(bool, changed);
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一", "二", "三"});
        store::TableView entries(notebook.connection, kEntriesTable);
        int posts = 0;
        entries.setAfterPost([&] { ++posts; });
        entries.open();
        entries.next();
        entries.edit();
        if (changed)
            entries.setValue(entry::kTitle, QStringLiteral("二改"));

        if (move == "next")
            entries.next();
        else if (move == "prior")
            entries.prior();
        else if (move == "first")
            entries.first();
        else if (move == "moveBy")
            entries.moveBy(-1);
        else if (move == "insert")
            entries.insert();
        else if (move == "append")
            entries.append();
        else
            entries.setFilter(QStringLiteral("分组='1'"));

        const bool inserting = move == "insert" || move == "append";
        QCOMPARE(entries.state(), inserting ? ViewState::Insert : ViewState::Browse);
        QCOMPARE(posts, changed ? 1 : 0);
        QCOMPARE(storedTitles(notebook), changed ? QStringLiteral("一,二改,三") : QStringLiteral("一,二,三"));
        if (inserting)
            entries.cancel();
        QCOMPARE(shownColumn(entries)[1], changed ? QStringLiteral("二改") : QStringLiteral("二"));
    }

    void postAndDeleteReachTheFileAtOnce()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一", "二", "三"});
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();

        entries.next();
        entries.insert();  // before the current row
        entries.setValue(entry::kGroup, 4);
        entries.setValue(entry::kTitle, QStringLiteral("新"));
        entries.setValue(entry::kText, QStringLiteral("正文\n第二行"));
        entries.post();
        QCOMPARE(entries.state(), ViewState::Browse);
        QCOMPARE(entries.rowNumber(), 2);
        QCOMPARE(shownColumn(entries), (QStringList{"一", "新", "二", "三"}));
        QCOMPARE(notebook.rows(QStringLiteral("SELECT 分组, 筛选, 内容 FROM 墨笺锦匣 WHERE 标题 = '新'")),
                 (QList<QStringList>{{"4", "0", "正文\n第二行"}}));
        // The view shows what the table filled in.
        QCOMPARE(entries.value(entry::kMark).isNull(), false);

        entries.edit();
        entries.setValue(entry::kTitle, QStringLiteral("新改"));
        entries.post();
        QCOMPARE(storedTitles(notebook), QStringLiteral("一,二,三,新改"));

        entries.remove();  // the following row becomes current
        QCOMPARE(storedTitles(notebook), QStringLiteral("一,二,三"));
        QCOMPARE(entries.asText(entry::kTitle), QStringLiteral("二"));
        QCOMPARE(entries.rowNumber(), 2);

        entries.moveBy(5);
        entries.remove();  // the last row: the one before it becomes current
        QCOMPARE(storedTitles(notebook), QStringLiteral("一,二"));
        QCOMPARE(entries.asText(entry::kTitle), QStringLiteral("二"));
        QCOMPARE(entries.rowNumber(), 2);

        entries.append();
        entries.setValue(entry::kTitle, QStringLiteral("末"));
        entries.post();
        QCOMPARE(shownColumn(entries), (QStringList{"一", "二", "末"}));
        QCOMPARE(entries.rowNumber(), 3);
        QCOMPARE(storedTitles(notebook), QStringLiteral("一,二,末"));
    }


    // After a post the view holds each value as the file holds it, also
    // where the column's type changed what was written.
    void postedValuesAreAsStored_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<store::Value>("written");
        QTest::addColumn<bool>("storedAsInteger");
        QTest::addColumn<QString>("stored");
        QTest::newRow("text into a text column") << entry::kTitle << store::Value(QStringLiteral("周报")) << false << "周报";
        QTest::newRow("digits into a number column") << entry::kGroup << store::Value(QStringLiteral("12")) << true << "12";
        QTest::newRow("a word into a number column") << entry::kGroup << store::Value(QStringLiteral("十二")) << false << "十二";
        QTest::newRow("a number into a text column") << entry::kTitle << store::Value(7) << false << "7";
        QTest::newRow("a number into a number column") << entry::kGroup << store::Value(3) << true << "3";
    }
    void postedValuesAreAsStored()
    {
        QFETCH(QString, column);
        QFETCH(store::Value, written);
        QFETCH(bool, storedAsInteger);
        QFETCH(QString, stored);
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一"});
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();
        entries.edit();
        entries.setValue(column, written);
        entries.post();
        QCOMPARE(entries.value(column).isInteger(), storedAsInteger);
        QCOMPARE(entries.asText(column), stored);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT typeof(\"%1\") FROM 墨笺锦匣").arg(column)).toText(),
                 storedAsInteger ? QStringLiteral("integer") : QStringLiteral("text"));
    }
    void removeInInsertStateDropsOnlyTheNewRow()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一", "二"});
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();
        entries.next();
        entries.insert();
        entries.setValue(entry::kTitle, QStringLiteral("新"));
        entries.remove();
        QCOMPARE(entries.state(), ViewState::Browse);
        QCOMPARE(storedTitles(notebook), QStringLiteral("一,二"));
        QCOMPARE(shownColumn(entries), (QStringList{"一", "二"}));
        QCOMPARE(entries.rowNumber(), 2);
    }

    void editRules()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一"});
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();

        // In browse state, neither a write nor a post.
        QVERIFY_THROWS_EXCEPTION(store::DataError, entries.post());
        QVERIFY_THROWS_EXCEPTION(store::DataError, entries.setValue(entry::kTitle, QStringLiteral("x")));

        // A second edit keeps what the first one has.
        entries.edit();
        entries.setValue(entry::kTitle, QStringLiteral("改"));
        entries.edit();
        QCOMPARE(entries.state(), ViewState::Edit);
        QCOMPARE(entries.asText(entry::kTitle), QStringLiteral("改"));
        entries.cancel();
        QCOMPARE(entries.asText(entry::kTitle), QStringLiteral("一"));

        // Deleting the only row leaves an empty view: no delete, and an edit
        // starts a new row.
        entries.remove();
        QCOMPARE(entries.rowCount(), 0);
        QVERIFY_THROWS_EXCEPTION(store::DataError, entries.remove());
        entries.edit();
        QCOMPARE(entries.state(), ViewState::Insert);
        entries.setValue(entry::kTitle, QStringLiteral("又一"));
        entries.post();
        QCOMPARE(storedTitles(notebook), QStringLiteral("又一"));
        QCOMPARE(entries.rowNumber(), 1);
    }

    // A new row being typed, taken from one view and put back on another (the
    // view of a file that took the first one's place): the values the new-row
    // rule sets there win over those carried, the rest are as typed; a rule
    // that refuses the row leaves nothing started.
    void aNewRowIsCarriedToAnotherView()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一"});
        store::TableView before(notebook.connection, kEntriesTable);
        before.open();
        before.setNewRowRule([] { return store::TableView::NewRowValues{{entry::kGroup, 3}}; });
        QVERIFY(before.insert());
        QVERIFY(!before.pendingEdit());  // nothing typed yet
        before.setValue(entry::kTitle, QStringLiteral("新"));
        before.setValue(entry::kText, QStringLiteral("打的字"));
        const std::optional<store::TableView::PendingEdit> typed = before.pendingEdit();
        QVERIFY(typed && typed->newRow);
        before.close();

        store::TableView after(notebook.connection, kEntriesTable);
        after.open();
        bool refuse = true;
        after.setNewRowRule([&refuse]() -> std::optional<store::TableView::NewRowValues> {
            if (refuse)
                return std::nullopt;
            return store::TableView::NewRowValues{{entry::kGroup, 7}};
        });
        QVERIFY(!after.resumeEdit(*typed));
        QCOMPARE(after.state(), ViewState::Browse);
        refuse = false;
        QVERIFY(after.resumeEdit(*typed));
        QCOMPARE(after.state(), ViewState::Insert);
        after.post();
        QCOMPARE(notebook.rows(QStringLiteral("SELECT 分组, 标题, 内容 FROM 墨笺锦匣 ORDER BY rowid")),
                 (QList<QStringList>{{"1", "一", ""}, {"7", "新", "打的字"}}));
    }

    void afterPostRunsOncePerSuccessfulPost()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一", "二"});
        store::TableView entries(notebook.connection, kEntriesTable);
        QStringList seen;  // the state and the row the handler finds
        entries.setAfterPost([&] {
            seen << QStringLiteral("%1:%2").arg(int(entries.state())).arg(entries.asText(entry::kTitle));
        });
        entries.open();

        entries.edit();
        entries.post();  // unchanged, still a post
        entries.edit();
        entries.setValue(entry::kTitle, QStringLiteral("一改"));
        entries.post();
        entries.insert();
        entries.setValue(entry::kTitle, QStringLiteral("新"));
        entries.post();
        entries.edit();
        entries.cancel();
        entries.insert();
        entries.remove();
        entries.remove();
        const int browse = int(ViewState::Browse);
        QCOMPARE(seen, (QStringList{QStringLiteral("%1:一").arg(browse), QStringLiteral("%1:一改").arg(browse),
                                    QStringLiteral("%1:新").arg(browse)}));
    }

    // A post the engine rejects leaves the view in its state with its values,
    // runs no handler, and can be put right and posted again.
    void failedPostKeepsTheEdit_data()
    {
        QTest::addColumn<bool>("inserting");
        QTest::newRow("insert: null in a column that needs a value") << true;
        QTest::newRow("edit: the row was deleted by another program") << false;
    }
    void failedPostKeepsTheEdit()
    {
        QFETCH(bool, inserting);
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({});
        const qint64 id = notebook.addEntry(1, QStringLiteral("一"));
        store::TableView entries(notebook.connection, kEntriesTable);
        int posts = 0;
        entries.setAfterPost([&] { ++posts; });
        entries.open();
        if (inserting) {
            entries.insert();
            entries.setValue(entry::kMark, store::Value());
        } else {
            notebook.exec(QStringLiteral("DELETE FROM 墨笺锦匣 WHERE rowid = ?1"), {id});
            entries.edit();
        }
        entries.setValue(entry::kTitle, QStringLiteral("改"));

        QVERIFY_THROWS_EXCEPTION(store::DataError, entries.post());
        QCOMPARE(entries.state(), inserting ? ViewState::Insert : ViewState::Edit);
        QVERIFY(entries.isModified());
        QCOMPARE(entries.asText(entry::kTitle), QStringLiteral("改"));
        QCOMPARE(posts, 0);

        if (inserting) {
            entries.setValue(entry::kMark, false);
            entries.post();
            QCOMPARE(posts, 1);
            QCOMPARE(storedTitles(notebook), QStringLiteral("一,改"));
        } else {
            QCOMPARE(notebook.count(kEntriesTable), 0);
        }
    }
};

MJJX_TEST(ViewEditingTest)
#include "ViewEditingTest.moc"
