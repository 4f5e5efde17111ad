/*
 * Checks how a store::TableView moves over its rows: moveBy, first, next and prior, the one-based
 * row number, the end flag, filters and locate. One ConnectedNotebook is made before the first
 * case and shared by every case. Each case first replaces the entries or groups it needs, then
 * opens a fresh TableView on the notebook's connection, so no case depends on another's rows. The
 * cases expect the row number to be -1 whenever there is no current row, whether the view is empty
 * or a new row is being inserted.
 */
#include "StoreFixture.h"

#include "support/TestMain.h"

#include <QTest>

#include <memory>

// Moving through a view: the current row, the row number and the end flag.
class NavigationTest : public QObject {
    Q_OBJECT

    // One notebook for every case (a keyed file is slow to open); each case
    // puts its own entries in place.
    std::unique_ptr<ConnectedNotebook> m_notebook;

private slots:
    void initTestCase() { m_notebook = std::make_unique<ConnectedNotebook>(); }
    void cleanupTestCase() { m_notebook.reset(); }

    // Each row starts on a one-based row, moves by a signed count and expects the row reached and
    // the end flag. For example, +5 from row 1 of 3 would reach 6, so it stops on 3 and sets the
    // flag. -2 from row 1 would reach -1, so it stays on 1 and leaves the flag clear. Landing
    // exactly on the last row (+2 from 1) does not set the flag; only a move that runs past the
    // end does.
    void moveByStopsAtTheEnds_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("atEnd");
        QTest::newRow("+5 from 1 of 3") << 1 << 5 << 3 << true;
        QTest::newRow("-2 from 1 of 3") << 1 << -2 << 1 << false;
        QTest::newRow("+2 from 1 lands on the last") << 1 << 2 << 3 << false;
        QTest::newRow("+1 from the last") << 3 << 1 << 3 << true;
        QTest::newRow("-1 from 3") << 3 << -1 << 2 << false;
        QTest::newRow("-5 from 3") << 3 << -5 << 1 << false;
        QTest::newRow("0 stays") << 2 << 0 << 2 << false;
    }
    void moveByStopsAtTheEnds()
    {
        QFETCH(int, from);
        QFETCH(int, rows);
        QFETCH(int, to);
        QFETCH(bool, atEnd);
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一", "二", "三"});
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();
        // Open leaves the view on row 1, so a move of from - 1 reaches `from`; for from = 3 that
        // is a move of 2.
        entries.moveBy(from - 1);
        QCOMPARE(entries.rowNumber(), from);
        entries.moveBy(rows);
        QCOMPARE(entries.rowNumber(), to);
        QCOMPARE(entries.atEnd(), atEnd);
        // The title read must be the one on the row reached, which shows that the row number and
        // the cursor agree; for to = 3 it is the third title.
        QCOMPARE(entries.asText(entry::kTitle), (QStringList{"一", "二", "三"}[to - 1]));
    }

    void firstNextPriorAndTheEndFlag()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一", "二", "三"});
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();
        QCOMPARE(entries.rowNumber(), 1);
        QVERIFY(!entries.atEnd());

        // Walking forward until the end flag visits every row once.
        QStringList seen;
        // The loop stops only when next runs past row 3. The flag is then set while row 3 stays
        // current, as the row number check below shows.
        for (entries.first(); !entries.atEnd(); entries.next())
            seen << entries.asText(entry::kTitle);
        QCOMPARE(seen, (QStringList{"一", "二", "三"}));
        QCOMPARE(entries.rowNumber(), 3);

        // prior after the end flag clears it and goes back from 3 to 2.
        entries.prior();
        QCOMPARE(entries.rowNumber(), 2);
        QVERIFY(!entries.atEnd());
        entries.open();  // already open: nothing happens
        QCOMPARE(entries.rowNumber(), 2);
        // The second prior tries to go before row 1. The view stays on 1 and the flag stays clear,
        // so running off the start does not set it.
        entries.prior();
        entries.prior();
        QCOMPARE(entries.rowNumber(), 1);
        QVERIFY(!entries.atEnd());
        entries.next();
        entries.first();
        QCOMPARE(entries.asText(entry::kTitle), QStringLiteral("一"));
    }

    void emptyViewHasNoRow()
    {
        ConnectedNotebook& notebook = *m_notebook;
        // The single entry goes into group 2, so the filter on group 1 leaves the view empty.
        notebook.replaceEntries({"一"}, 2);
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.setFilter(QStringLiteral("分组='1'"));
        entries.open();
        QCOMPARE(entries.rowCount(), 0);
        QCOMPARE(entries.rowNumber(), -1);
        QVERIFY(entries.atEnd());
        // On an empty view every move does nothing: the row number stays -1 and the end flag stays
        // set. Reads then give an empty text and 0.
        entries.first();
        entries.next();
        entries.prior();
        entries.moveBy(3);
        QCOMPARE(entries.rowNumber(), -1);
        QVERIFY(entries.atEnd());
        QCOMPARE(entries.asText(entry::kTitle), QString());
        QCOMPARE(entries.asInteger(entry::kGroup), 0);
    }

    void insertStateHasNoRowNumber()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一", "二", "三"});
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();
        // From row 2, insert and append start a new unsaved row. That row has no number and is not
        // yet in rowCount. cancel returns to the row that was current before insert.
        entries.next();
        entries.insert();
        QCOMPARE(entries.rowNumber(), -1);
        QCOMPARE(entries.rowCount(), 3);
        entries.cancel();
        QCOMPARE(entries.rowNumber(), 2);
        entries.append();
        QCOMPARE(entries.rowNumber(), -1);
    }

    // Giving the filter it already has changes nothing, not even a pending
    // edit; another text settles the edit and goes to the first row.
    void filterKeepsOrLeavesTheRow()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一", "二", "三"}, 1);
        notebook.addTitles({"四", "五"}, 2);
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.setFilter(QStringLiteral("分组='1'"));
        entries.open();
        // From row 1 to row 3, the entry titled 三.
        entries.moveBy(2);

        entries.edit();
        entries.setValue(entry::kTitle, QStringLiteral("三改"));
        // The same filter text again leaves the edit pending. The count query shows that nothing
        // has reached the table yet.
        entries.setFilter(QStringLiteral("分组='1'"));
        QCOMPARE(entries.rowNumber(), 3);
        QCOMPARE(entries.state(), store::ViewState::Edit);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣 WHERE 标题 = '三改'")).toInteger(), 0);

        // A different text posts the edit first, so the count becomes 1. The view then shows the
        // group-2 entries from their first row.
        entries.setFilter(QStringLiteral("分组='2'"));
        QCOMPARE(entries.state(), store::ViewState::Browse);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣 WHERE 标题 = '三改'")).toInteger(), 1);
        QCOMPARE(entries.rowNumber(), 1);
        QCOMPARE(shownColumn(entries), (QStringList{"四", "五"}));

        // Moving to row 2 first shows that clearing the filter with a null text is also a change:
        // the view returns to its first row, titled 一.
        entries.next();
        entries.setFilter(QString());
        QCOMPARE(entries.rowNumber(), 1);
        QCOMPARE(entries.asText(entry::kTitle), QStringLiteral("一"));
    }

    void reapplyFilterKeepsTheRowNumber_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("after");
        QTest::addColumn<QString>("current");
        // When row 2 leaves group 1, the view keeps number 2, now held by the old third row. When
        // row 3 leaves, number 3 no longer exists, so the view takes the new last row, number 2.
        QTest::newRow("a middle row leaves: the next takes its number") << 2 << 2 << "三";
        QTest::newRow("the last row leaves: the new last") << 3 << 2 << "二";
    }
    void reapplyFilterKeepsTheRowNumber()
    {
        QFETCH(int, row);
        QFETCH(int, after);
        QFETCH(QString, current);
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一", "二", "三"});
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.setFilter(QStringLiteral("分组='1'"));
        entries.open();
        entries.moveBy(row - 1);
        entries.edit();
        // Moving the current row to group 2 and posting it does not hide the row by itself;
        // reapplyFilter runs the filter again and leaves two rows.
        entries.setValue(entry::kGroup, 2);
        entries.post();
        entries.reapplyFilter();
        QCOMPARE(entries.rowCount(), 2);
        QCOMPARE(entries.rowNumber(), after);
        QCOMPARE(entries.asText(entry::kTitle), current);
    }

    void locateFindsTheFirstMatchingRow_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<store::Value>("value");
        QTest::addColumn<int>("row");  // -1: not found, the row stays
        // row is where locate should land. The integer 7 matches on row 3 even when given as text.
        // A name shared by rows 2 and 4 lands on row 2. A missing value or a null matches nothing.
        QTest::newRow("integer") << "fz" << store::Value(7) << 3;
        QTest::newRow("integer given as text") << "fz" << store::Value("7") << 3;
        QTest::newRow("text, the first of two") << "分组" << store::Value("工作") << 2;
        QTest::newRow("missing") << "fz" << store::Value(99) << -1;
        QTest::newRow("null") << "fz" << store::Value() << -1;
    }
    void locateFindsTheFirstMatchingRow()
    {
        QFETCH(QString, column);
        QFETCH(store::Value, value);
        QFETCH(int, row);
        ConnectedNotebook& notebook = *m_notebook;
        // Four group rows by fz: 0, 5, 7 and 9. The second and fourth share a name, so a text
        // match has two candidates.
        notebook.setGroups({{0, "全部"}, {5, "工作"}, {7, "家"}, {9, "工作"}});
        store::TableView groups(notebook.connection, kGroupsTable);
        groups.open();
        // The search starts on row 4, the last. A failed locate is then seen to leave the cursor
        // there. Landing on row 2 shows the search begins at the first row, not at the current
        // one.
        groups.moveBy(3);
        QCOMPARE(groups.locate(column, value), row > 0);
        QCOMPARE(groups.rowNumber(), row > 0 ? row : 4);
    }
};

MJJX_TEST(NavigationTest)
#include "NavigationTest.moc"
