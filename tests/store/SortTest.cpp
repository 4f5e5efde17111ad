#include "StoreFixture.h"

#include "support/TestMain.h"

#include <QTest>

#include <memory>

// The title sort orders as a Chinese reader expects and keeps the stored order
// of equal titles; the sort text is kept by the view.
class SortTest : public QObject {
    Q_OBJECT

    // One notebook for every case (a keyed file is slow to open); each case
    // puts its own entries in place.
    std::unique_ptr<ConnectedNotebook> m_notebook;

    // Titles in stored order; each entry's text is its place in that order.
    static void fillEntries(ConnectedNotebook& notebook)
    {
        const QStringList titles{"张三", "Banana", "阿姨", "apple", "波浪", "Apple", "中", "阿姨"};
        notebook.replaceEntries({});
        for (int i = 0; i < titles.size(); ++i)
            notebook.addEntry(1, titles[i], QString::number(i + 1));
    }

private slots:
    void initTestCase() { m_notebook = std::make_unique<ConnectedNotebook>(); }
    void cleanupTestCase() { m_notebook.reset(); }

    void ordersByPinyinHanFirstCaseIgnored_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QStringList>("places");
        QTest::newRow("ascending") << "标题 ASC" << QStringList{"3", "8", "5", "1", "7", "4", "6", "2"};
        QTest::newRow("descending") << "标题 DESC" << QStringList{"2", "4", "6", "7", "1", "5", "3", "8"};
        QTest::newRow("none: stored order") << "" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"};
    }
    void ordersByPinyinHanFirstCaseIgnored()
    {
        QFETCH(QString, sort);
        QFETCH(QStringList, places);
        ConnectedNotebook& notebook = *m_notebook;
        fillEntries(notebook);
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.setSort(sort.isEmpty() ? QStringLiteral("标题 DESC") : QString());
        entries.open();
        entries.moveBy(3);

        entries.setSort(sort);
        QCOMPARE(shownColumn(entries, entry::kText), places);
        QCOMPARE(entries.rowNumber(), 1);
        QCOMPARE(entries.asText(entry::kText), places[0]);

        entries.close();
        entries.open();
        QCOMPARE(entries.sort(), sort);
        QCOMPARE(shownColumn(entries, entry::kText), places);

        // A filter keeps the order among the rows it leaves.
        entries.setFilter(QStringLiteral("标题 like %a%"));
        QStringList kept;  // Banana, apple, Apple
        for (const QString& place : places) {
            if (place == "2" || place == "4" || place == "6")
                kept << place;
        }
        QCOMPARE(shownColumn(entries, entry::kText), kept);
    }

    void sameSortTextKeepsTheRow()
    {
        ConnectedNotebook& notebook = *m_notebook;
        fillEntries(notebook);
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.setSort(QStringLiteral("标题 ASC"));
        entries.open();
        entries.moveBy(4);
        entries.setSort(QStringLiteral("标题 ASC"));
        QCOMPARE(entries.rowNumber(), 5);
    }

    void changePendingWhenTheSortChangesIsKept()
    {
        ConnectedNotebook& notebook = *m_notebook;
        fillEntries(notebook);
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();
        entries.edit();
        entries.setValue(entry::kTitle, QStringLiteral("Zebra"));
        entries.setSort(QStringLiteral("标题 ASC"));
        QCOMPARE(entries.state(), store::ViewState::Browse);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT 标题 FROM 墨笺锦匣 WHERE 内容 = '1'")).toText(),
                 QStringLiteral("Zebra"));
        QCOMPARE(shownColumn(entries).last(), QStringLiteral("Zebra"));
    }

    // A sort text the view cannot apply, as another tool may leave in the
    // settings row, lists the stored order and reads back as it was given.
    void unknownSortKeepsTheStoredOrderAndItsText_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::newRow("unknown direction") << "标题 UP";
        QTest::newRow("too many words") << "标题 ASC 内容";
        QTest::newRow("unknown column") << "不存在 ASC";
    }
    void unknownSortKeepsTheStoredOrderAndItsText()
    {
        QFETCH(QString, sort);
        ConnectedNotebook& notebook = *m_notebook;
        fillEntries(notebook);
        const QStringList stored{"1", "2", "3", "4", "5", "6", "7", "8"};
        for (const bool whileOpen : {true, false}) {
            store::TableView entries(notebook.connection, kEntriesTable);
            entries.setSort(QStringLiteral("标题 DESC"));
            if (whileOpen) {
                entries.open();
                entries.moveBy(3);
            }
            entries.setSort(sort);
            entries.open();
            QCOMPARE(entries.sort(), sort);
            QCOMPARE(shownColumn(entries, entry::kText), stored);
            QCOMPARE(entries.rowNumber(), 1);
        }
    }
};

MJJX_TEST(SortTest)
#include "SortTest.moc"
