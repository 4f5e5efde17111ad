#include "store/notebook/NotebookConnection.h"
#include "store/views/SecondReader.h"
#include "store/engine/Sqlite.h"
#include "store/engine/Transaction.h"
#include "support/DamagedNotebook.h"
#include "support/TestMain.h"

#include "StoreFixture.h"

#include <QTest>

using Damage = DamagedNotebook::Damage;
Q_DECLARE_METATYPE(Damage)

namespace {

// Enough rows, with gaps between their rowids, for the second connection to
// read the later half; texts from a few bytes to more than a page, Chinese
// and Latin.
const int kRows = int(store::SecondReader::kWorthFromRows) + 4000;

void fill(TestNotebook& notebook, int rows, int firstRowid)
{
    notebook.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?1) "
                                 "INSERT INTO 墨笺锦匣 (rowid, 分组, 筛选, 标题, 内容) "
                                 "SELECT ?2 + i * 3, i % 7, i % 2, '条目' || i, "
                                 "'锦匣 ' || printf('%.*c', i % 3000, 'x') || ' notebook ' || i FROM n"),
                  {store::Value(rows), store::Value(firstRowid)});
}

// Every row as the file holds it, in stored order, each cell as text.
QList<QStringList> storedRows(TestNotebook& notebook)
{
    return notebook.rows(QStringLiteral("SELECT 分组, 筛选, 标题, 内容 FROM 墨笺锦匣 ORDER BY rowid"));
}

QList<QStringList> viewRows(const store::TableView& view)
{
    QList<QStringList> rows;
    const QStringList columns{entry::kGroup, entry::kMark, entry::kTitle, entry::kText};
    for (int row = 0; row < view.displayRowCount(); ++row) {
        QStringList cells;
        for (const QString& column : columns)
            cells << view.displayValue(row, view.columnIndex(column)).toText();
        rows << cells;
    }
    return rows;
}

qint64 cacheSize(store::Connection& connection)
{
    store::sqlite::Statement size(connection.handle(), QStringLiteral("PRAGMA cache_size"));
    return size.step() ? size.columnInteger(0) : 0;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

}  // namespace

// A large table is read by two connections at once, each over a half of its
// rows: the view holds every row whole and in stored order, as one reader
// gives them, and wherever the second one cannot share the file as it stands
// the first reads on alone.
class LargeTableReadTest : public QObject {
    Q_OBJECT

private slots:
    void readsEveryRowInStoredOrder()
    {
        ConnectedNotebook notebook;
        fill(notebook, kRows, 5);
        const qint64 cache = cacheSize(notebook.connection);
        store::TableView entries(notebook.connection, kEntriesTable);
        qint64 lastReported = 0;
        entries.setReadProgress([&](qint64 read, qint64) { lastReported = read; });
        entries.open();
        QCOMPARE(viewRows(entries), storedRows(notebook));
        QCOMPARE(lastReported, qint64(kRows));
        // The read kept few pages, and the cache may grow again afterwards.
        QCOMPARE(cacheSize(notebook.connection), cache);
    }

    // Rows written in the connection's own transaction, not yet in the file
    // for any other connection, are read all the same.
    void readsItsOwnTransactionAlone()
    {
        ConnectedNotebook notebook;
        fill(notebook, kRows, 1);
        QStringList changed;
        for (const QStringList& row : storedRows(notebook))
            changed << QStringLiteral("改过") + row[2];
        store::Transaction transaction(notebook.connection);
        store::sqlite::exec(notebook.connection.handle(), QStringLiteral("UPDATE 墨笺锦匣 SET 标题 = '改过' || 标题"));
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();
        QCOMPARE(shownColumn(entries), changed);
    }

    // A damaged page or a cut end in the later half: the view holds every
    // row that can be read, as a reader alone finds them.
    void readsWhatCanBeReadOfADamagedFile_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::newRow("a page of entries") << Damage::EntryPage;
        QTest::newRow("the end cut off") << Damage::CutEnd;
    }
    void readsWhatCanBeReadOfADamagedFile()
    {
        QFETCH(Damage, damage);
        DamagedNotebook notebook(damage, kRows);
        store::NotebookConnection connection;
        connection.setConnectionText(notebook.connectionText());
        connection.connect();
        store::TableView entries(connection, kEntriesTable);
        entries.open();
        QCOMPARE(sorted(shownColumn(entries)), sorted(notebook.readableTitles()));
        QVERIFY(connection.isDamaged());
    }
};

MJJX_TEST(LargeTableReadTest)
#include "LargeTableReadTest.moc"
