#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/notebook/NotebookKey.h"
#include "store/engine/ConnectionSettings.h"
#include "store/views/SecondReader.h"
#include "store/engine/Sqlite.h"
#include "support/TestMain.h"

#include "StoreFixture.h"

#include <QTest>

#include <algorithm>
#include <optional>

namespace {

enum class Between {
    Nothing,             // nothing happens between the connect and the open
    OtherProgramWrites,  // another program adds an entry
    OtherViewsFirst,     // views of other tables open, then another program adds an entry
    OwnWriteFirst,       // this connection adds an entry, then another program does
    OtherConnectText,    // the read ahead was begun for another connection text
    WideRowids,          // the table's rowids span more than one core reads; another program adds an entry
};

QStringList storedTitles(TestNotebook& notebook)
{
    QStringList titles;
    for (const QStringList& row : notebook.rows(QStringLiteral("SELECT 标题 FROM 墨笺锦匣 ORDER BY rowid")))
        titles << row.first();
    return titles;
}

}  // namespace

Q_DECLARE_METATYPE(Between)

// A start opens the data file and reads the entries on a thread of its own
// while the window is built. The entries view then opens with those rows, or
// reads the file itself where they may not be what the file holds; either
// way it knows whether it holds what the file holds, so that a later look
// brings in another program's change.
class ReadAheadTest : public QObject {
    Q_OBJECT

private slots:
    void theEntriesViewOpensWithTheRowsReadAhead_data()
    {
        QTest::addColumn<Between>("between");
        QTest::addColumn<bool>("heldAsReadAhead");  // the other program's entry is not yet shown
        QTest::newRow("nothing") << Between::Nothing << true;
        QTest::newRow("another program adds an entry") << Between::OtherProgramWrites << true;
        QTest::newRow("other views open first") << Between::OtherViewsFirst << true;
        QTest::newRow("this connection wrote into the table") << Between::OwnWriteFirst << false;
        QTest::newRow("begun for another connection text") << Between::OtherConnectText << false;
        QTest::newRow("rowids too wide for one reader") << Between::WideRowids << false;
    }
    void theEntriesViewOpensWithTheRowsReadAhead()
    {
        QFETCH(Between, between);
        QFETCH(bool, heldAsReadAhead);
        TestNotebook notebook;
        if (between == Between::WideRowids)
            notebook.exec(QStringLiteral("INSERT INTO 墨笺锦匣 (rowid, 分组, 标题) VALUES (1, 1, '近处'), (?1, 1, '远处')"),
                          {store::Value(store::SecondReader::kWorthFromRows + 10)});
        for (const char* title : {"甲", "乙", "丙"})
            notebook.addEntry(1, QString::fromUtf8(title));

        store::NotebookConnection connection;
        connection.setConnectionText(notebook.connectionText());
        const QString aheadText =
            between == Between::OtherConnectText
                ? store::connectionTextFor(notebook.dataFile(), store::dataPassword(), store::Access::ReadOnly)
                : notebook.connectionText();
        std::optional<store::NotebookConnectAhead> ahead(std::in_place, aheadText);
        connection.connect(&*ahead);
        const QStringList readAhead = storedTitles(notebook);

        store::TableView users(connection, kUsersTable);
        store::TableView groups(connection, kGroupsTable);
        if (between == Between::OtherViewsFirst) {
            users.open();
            groups.open();
        }
        if (between == Between::OwnWriteFirst)
            store::sqlite::exec(connection.handle(), "INSERT INTO 墨笺锦匣 (分组, 标题) VALUES (1, '自己的')");
        if (between != Between::Nothing)
            notebook.addEntry(1, QStringLiteral("别人的"));

        store::TableView entries(connection, kEntriesTable);
        entries.open();
        QCOMPARE(shownColumn(entries), heldAsReadAhead ? readAhead : storedTitles(notebook));

        // What a search's marks do once stored: the view takes them as they
        // are when it still holds what the file held before, and reads the
        // file again otherwise.
        const store::FileStamp now = connection.stamp(kEntriesTable);
        entries.takeWrittenCells(now, now, entry::kMark, {});
        QCOMPARE(shownColumn(entries), storedTitles(notebook));

        // A second view of the table reads the file itself.
        store::TableView again(connection, kEntriesTable);
        again.open();
        QCOMPARE(shownColumn(again), storedTitles(notebook));
    }

    // A connect that waits for the read ahead tells how far it has come, as
    // the view's own read would: the opening window shows it on a slow disk.
    void aConnectThatWaitsTellsHowFarTheReadHasCome()
    {
        TestNotebook notebook;
        const int rows = 3000;
        notebook.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                                     "INSERT INTO 墨笺锦匣 (分组, 标题, 内容) SELECT 1, '条目' || i, printf('%.*c', 2000, 'x') FROM n"),
                      {store::Value(rows)});
        store::NotebookConnection connection;
        connection.setConnectionText(notebook.connectionText());
        store::NotebookConnectAhead ahead(notebook.connectionText());
        QList<qint64> told;
        // The key derivation alone keeps the connect waiting a while.
        connection.connect(&ahead, [&](qint64 read, qint64 expected) {
            QVERIFY(read <= rows && expected <= rows);
            told << read;
        });
        QVERIFY(!told.isEmpty());
        QVERIFY(std::is_sorted(told.cbegin(), told.cend()));
        store::TableView entries(connection, kEntriesTable);
        entries.open();
        QCOMPARE(entries.displayRowCount(), rows);
    }

    // What was read ahead and never taken goes with the connect.
    void aDisconnectDropsWhatWasReadAhead()
    {
        TestNotebook notebook;
        notebook.addEntry(1, QStringLiteral("甲"));
        store::NotebookConnection connection;
        connection.setConnectionText(notebook.connectionText());
        store::NotebookConnectAhead ahead(notebook.connectionText());
        connection.connect(&ahead);
        connection.disconnect();
        notebook.addEntry(1, QStringLiteral("乙"));
        connection.connect();
        store::TableView entries(connection, kEntriesTable);
        entries.open();
        QCOMPARE(shownColumn(entries), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));
    }
};

MJJX_TEST(ReadAheadTest)
#include "ReadAheadTest.moc"
