/*
 * Checks how the store meets files, cells and search texts it did not produce itself. Each slot
 * builds a fixture notebook, often changes the file or its cells with raw SQL, then opens a
 * NotebookConnection or a TableView on it and compares what comes back. failureOf turns a thrown
 * DataError into its message, so a slot can compare success and refusal alike. Slots ending in
 * _data feed one row per case through QFETCH into the slot of the same name.
 */
#include "StoreFixture.h"

#include "store/notebook/NotebookConnection.h"
#include "store/engine/DataError.h"
#include "store/notebook/NotebookKey.h"
#include "store/engine/ConnectionSettings.h"
#include "store/files/DataFileCreation.h"
#include "store/notebook/EntrySearch.h"
#include "store/notebook/Schema.h"
#include "store/engine/Sqlite.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTest>

#include <limits>

namespace settingColumn = store::schema::settings;

namespace {

// The message of the DataError that `work` throws; empty when none.
template <typename Work>
QString failureOf(Work&& work)
{
    // Only store::DataError is caught; any other exception leaves this helper and reaches the test
    // slot.
    try {
        work();
    } catch (const store::DataError& error) {
        return error.message();
    }
    return {};
}

}  // namespace

// What the store meets in files it did not write itself: a file that is not
// a notebook, a file it may only read, cells of other kinds and sizes than
// its own, search texts with a NUL.
class HostileFileTest : public QObject {
    Q_OBJECT

private slots:
    void aFileThatIsNoNotebookSaysSo_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // The three files fail at different stages: one with no bytes, one that opens with the
        // notebook's own key but holds another schema, and a true notebook missing its users
        // table.
        QTest::newRow("zero-length file") << "empty" << "它不是墨笺锦匣的数据文件（文件是空的）";
        QTest::newRow("another database with the same key") << "other" << "它不是墨笺锦匣的数据文件";
        QTest::newRow("a notebook without its users") << "partial" << "没有数据表“用户表”";
    }
    void aFileThatIsNoNotebookSaysSo()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        TestNotebook notebook;
        // The partial case calls closeReader again after its exec, so in every case the fixture
        // holds no reader when the bytes are taken and the connection under test opens the file.
        notebook.closeReader();
        QString path = notebook.dataFile();
        if (file == "empty") {
            QFile empty(path);
            QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else if (file == "other") {
            // The foreign database gets its own path in the same folder, so the check that the
            // message names the path proves it names the file that was actually opened.
            path = notebook.folder() + QStringLiteral("/other.dat");
            // It is created with the notebook's password, so the failure comes from what the file
            // holds and not from its key.
            store::createDataFile(path, QStringLiteral("CREATE TABLE 账目 (金额 INTEGER);"), store::dataPassword());
        } else {
            notebook.exec(QStringLiteral("DROP TABLE 用户表"));
            notebook.closeReader();
        }
        // Taken after every change, so the last comparison shows that a failed connect wrote
        // nothing.
        const QByteArray before = fileBytes(path);

        store::NotebookConnection connection;
        connection.setConnectionText(store::connectionTextFor(path));
        const QString message = failureOf([&] { connection.connect(); });
        QVERIFY2(message.contains(expected), qPrintable(message));
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY(!connection.isConnected());
        QCOMPARE(fileBytes(path), before);
    }

    // Opened for reading only, the notebook reads as ever; every kind of
    // write fails with a message that says why, and the file stays as it was.
    void readingOnlyRefusesEveryWrite_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("an edit") << "edit";
        QTest::newRow("a new row") << "insert";
        QTest::newRow("a delete") << "delete";
        QTest::newRow("the search's marks") << "marks";
    }
    void readingOnlyRefusesEveryWrite()
    {
        QFETCH(QString, write);
        TestNotebook notebook;
        notebook.addEntry(1, QStringLiteral("一"), QStringLiteral("甲"));
        notebook.addEntry(1, QStringLiteral("二"), QStringLiteral("乙"));
        notebook.closeReader();
        const QByteArray before = fileBytes(notebook.dataFile());

        store::NotebookConnection connection;
        connection.setConnectionText(
            store::connectionTextFor(notebook.dataFile(), store::dataPassword(), store::Access::ReadOnly));
        connection.connect();
        QVERIFY(connection.isReadOnly());
        store::TableView entries(connection, kEntriesTable);
        entries.open();
        // Reads succeed before any write is tried, so a later failure belongs to the write alone.
        QCOMPARE(shownColumn(entries), (QStringList{"一", "二"}));

        // Each case runs one kind of write inside failureOf; the marks case must throw nothing at
        // all.
        const QString message = failureOf([&] {
            if (write == "edit") {
                entries.edit();
                entries.setValue(entry::kTitle, QStringLiteral("改"));
                entries.post();
            } else if (write == "insert") {
                entries.append();
                entries.setValue(entry::kTitle, QStringLiteral("新"));
                entries.post();
            } else if (write == "delete") {
                entries.remove();
            } else {
                // The search needs no write: its marks are made on what was read.
                store::entrysearch::markMatches(entries, 1, QStringLiteral("一"));
                entries.setFilter(store::entrysearch::markFilter());
                QCOMPARE(shownColumn(entries), QStringList{"一"});
            }
        });
        if (write == "marks")
            QCOMPARE(message, QString());
        else
            QVERIFY2(message.contains(notebook.dataFile() + QStringLiteral(" 是只读的")), qPrintable(message));
        if (write == "edit" || write == "insert") {
            // What was typed stays in the view, ready for another try.
            QVERIFY(entries.isEditing());
            // Only one branch ran, so the title holds whichever text that branch set: 改 for an
            // edit, 新 for a new row.
            QVERIFY(entries.asText(entry::kTitle) == QStringLiteral("改")
                    || entries.asText(entry::kTitle) == QStringLiteral("新"));
        }
        // The connection is closed before the bytes are compared, so the file is read as it stands
        // afterwards.
        connection.disconnect();
        QCOMPARE(fileBytes(notebook.dataFile()), before);
    }

    void theModeTravelsInTheConnectionText_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain path") << "/home/用户/mjjx.dat";
        // This path holds the text of a mode setting and a separator; it must still come back
        // whole as dataSource, with the access that was asked for.
        QTest::newRow("a path that names the mode") << "/tmp/Mode=Read;x/mjjx.dat";
    }
    void theModeTravelsInTheConnectionText()
    {
        QFETCH(QString, path);
        // Both access values are round-tripped through connectionTextFor and parseConnectionText
        // for each path.
        for (const store::Access access : {store::Access::ReadWrite, store::Access::ReadOnly}) {
            const store::ConnectionSettings settings =
                store::parseConnectionText(store::connectionTextFor(path, QStringLiteral("pw"), access));
            QCOMPARE(settings.dataSource, path);
            QCOMPARE(settings.password, QStringLiteral("pw"));
            QVERIFY(settings.access == access);
        }
    }

    // A cell another tool stored as a float reads as a whole number, held to
    // 64 bits: never undefined behaviour, whatever the float.
    void floatCellsReadAsWholeNumbers_data()
    {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<qint64>("expected");
        constexpr qint64 kMax = std::numeric_limits<qint64>::max();
        constexpr qint64 kMin = std::numeric_limits<qint64>::min();
        // Fractions lose their part toward zero: 3.9 gives 3 and -3.9 gives -3.
        QTest::newRow("a fraction") << "3.9" << qint64(3);
        QTest::newRow("a negative fraction") << "-3.9" << qint64(-3);
        // 2^63 is one past the largest qint64 and is held to kMax, while -2^63 is exactly kMin.
        QTest::newRow("2^63") << "9223372036854775808.0" << kMax;
        QTest::newRow("-2^63") << "-9223372036854775808.0" << kMin;
        QTest::newRow("far beyond") << "1e300" << kMax;
        QTest::newRow("far below") << "-1e300" << kMin;
        // A literal beyond the double range is read by SQLite as infinity and is held like any
        // other float out of range.
        QTest::newRow("infinity") << "9e999" << kMax;
        QTest::newRow("minus infinity") << "-9e999" << kMin;
    }
    void floatCellsReadAsWholeNumbers()
    {
        QFETCH(QString, literal);
        QFETCH(qint64, expected);
        ConnectedNotebook notebook;
        // The float is written straight into the settings cell, past the store's own writes, as
        // another tool would.
        notebook.exec(QStringLiteral("UPDATE 初始化 SET 指针 = %1").arg(literal));
        store::TableView settings(notebook.connection, kSettingsTable);
        settings.open();
        QCOMPARE(settings.asInteger(settingColumn::kRowOffset), expected);
    }

    void notANumberReadsAsZero()
    {
        // NaN has no nearer end to be held to, so it reads as zero.
        QCOMPARE(store::sqlite::wholeNumber(std::numeric_limits<double>::quiet_NaN()), qint64(0));
    }

    // Any count of rows, also the most negative int from an empty view,
    // stops at the first or the last row.
    void movingByAnyCountStopsAtAnEnd_data()
    {
        QTest::addColumn<int>("rows");  // entries in the view
        QTest::addColumn<int>("by");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("atEnd");
        constexpr int kMin = std::numeric_limits<int>::min();
        constexpr int kMax = std::numeric_limits<int>::max();
        QTest::newRow("empty view, most negative") << 0 << kMin << -1 << true;
        QTest::newRow("empty view, most positive") << 0 << kMax << -1 << true;
        // Starting from row 1 of three, the most negative count stops on row 1 with atEnd false,
        // and the most positive stops on row 3 with atEnd true.
        QTest::newRow("three rows, most negative") << 3 << kMin << 1 << false;
        QTest::newRow("three rows, most positive") << 3 << kMax << 3 << true;
    }
    void movingByAnyCountStopsAtAnEnd()
    {
        QFETCH(int, rows);
        QFETCH(int, by);
        QFETCH(int, row);
        QFETCH(bool, atEnd);
        ConnectedNotebook notebook;
        for (int i = 0; i < rows; ++i)
            notebook.addEntry(1, QString::number(i));
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();
        // With rows, one step puts the view on the first row before the large move; an empty view
        // is moved by zero and stays at -1.
        entries.moveBy(rows > 0 ? 1 : 0);
        entries.moveBy(by);
        QCOMPARE(entries.rowNumber(), row);
        QCOMPARE(entries.atEnd(), atEnd);
    }

    // A search text holding a NUL is searched for whole: by the filter and
    // by the marking statement alike.
    void aNulInASearchTextIsACharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");  // the one entry whose title holds a NUL
        // The NUL title holds "a\0b" and a lone NUL, but not "ab\0"; a search cut at the NUL would
        // look for "ab" and find the first entry, whose title is abc.
        QTest::newRow("a NUL between letters") << QString::fromUtf8("a\0b", 3) << true;
        QTest::newRow("a NUL alone") << QString::fromUtf8("\0", 1) << true;
        QTest::newRow("letters before a NUL") << QString::fromUtf8("ab\0", 3) << false;
    }
    void aNulInASearchTextIsACharacter()
    {
        QFETCH(QString, text);
        QFETCH(bool, found);
        // Ten bytes: a, NUL, b and the space take one each, and the two Chinese characters take
        // three each.
        const QString nulTitle = QString::fromUtf8("a\0b 标题", 10);
        ConnectedNotebook notebook;
        notebook.addEntry(1, QStringLiteral("abc"), QStringLiteral("ab"));
        notebook.addEntry(1, nulTitle, QStringLiteral("x"));
        notebook.addEntry(1, QStringLiteral("其他"), QStringLiteral("ba"));
        const QStringList expected = found ? QStringList{nulTitle} : QStringList{};
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();

        // The filter and the marking statement are checked against the same expected list, so
        // neither may cut the text at the NUL.
        entries.setFilter(store::entrysearch::titleOrTextContainsFilter(text));
        QCOMPARE(shownColumn(entries), expected);

        store::entrysearch::markMatches(entries, 1, text);
        entries.setFilter(store::entrysearch::markFilter());
        QCOMPARE(shownColumn(entries), expected);
    }
};

MJJX_TEST(HostileFileTest)
#include "HostileFileTest.moc"
