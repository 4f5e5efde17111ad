/*
 * Tests, as Qt Test data-driven slots, four things: how a program's path maps to the notebook's
 * data and work files; how connection text carries a path and password through a parse; that the
 * file on disk is not a plain SQLite file yet opens with the password; and that each kind of
 * failed open throws a DataError with a readable message. Each failing case starts from a fresh
 * TestNotebook and spoils it in one way. It then connects, opens the entries view and reads a
 * title, and expects the throw at some point on that path.
 */
#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/engine/DataError.h"
#include "store/files/NotebookPlace.h"
#include "store/files/Compaction.h"
#include "store/notebook/NotebookKey.h"
#include "store/engine/ConnectionSettings.h"
#include "store/notebook/Schema.h"
#include "store/views/TableView.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QFile>
#include <QTest>

// Where the data file is, how it is opened, and what opening it refuses.
class DataFileTest : public QObject {
    Q_OBJECT

private slots:
    void pathRule_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("work");
        // The expected paths replace the last three characters with "dat" or "da_" whether or not
        // there is a dot, so "/apps/notes" loses "tes" and becomes "/apps/nodat".
        QTest::newRow("exe") << "/apps/notes.exe" << "/apps/notes.dat" << "/apps/notes.da_";
        QTest::newRow("bin") << "/apps/notes.bin" << "/apps/notes.dat" << "/apps/notes.da_";
        QTest::newRow("no extension") << "/apps/notes" << "/apps/nodat" << "/apps/noda_";
        QTest::newRow("windows path") << "C:\\apps\\notes.exe" << "C:\\apps\\notes.dat" << "C:\\apps\\notes.da_";
        QTest::newRow("chinese folder") << "/家/笔记/mjjx.bin" << "/家/笔记/mjjx.dat" << "/家/笔记/mjjx.da_";
    }
    void pathRule()
    {
        QFETCH(QString, program);
        QFETCH(QString, data);
        QFETCH(QString, work);
        QCOMPARE(store::dataFilePath(program), data);
        QCOMPARE(store::workFilePath(program), work);
    }

    void connectionTextCarriesPathAndPassword_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/tmp/a.dat";
        // Semicolons and equals signs in the path, and a password holding ";Data Source=", must
        // come back from the parse unchanged rather than splitting into extra settings.
        QTest::newRow("semicolon and equals in the path") << "/tmp/a;Provider=x;b=c.dat";
        QTest::newRow("blanks") << "/tmp/my notes/a.dat";
    }
    void connectionTextCarriesPathAndPassword()
    {
        QFETCH(QString, path);
        const QString text = store::connectionTextFor(path, QStringLiteral("pw;Data Source=evil"));
        QVERIFY(text.startsWith(QLatin1String("Provider=")));
        const store::ConnectionSettings settings = store::parseConnectionText(text);
        QCOMPARE(settings.dataSource, path);
        QCOMPARE(settings.password, QStringLiteral("pw;Data Source=evil"));
    }

    void fileIsEncryptedAndOpensWithThePassword()
    {
        TestNotebook notebook;
        QFile file(notebook.dataFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A plain SQLite database begins with the "SQLite format 3" header, so its absence shows
        // the bytes on disk are encrypted.
        QVERIFY(!file.read(16).startsWith("SQLite format 3"));
        file.close();

        store::NotebookConnection connection;
        connection.setConnectionText(notebook.connectionText());
        connection.connect();
        store::TableView groups(connection, store::schema::kGroupsTable);
        groups.open();
        QCOMPARE(groups.asText(store::schema::groups::kName), QStringLiteral("全部"));
    }

    void openingFailsWithAClearMessage_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing file") << "missing" << "找不到数据文件";
        // A wrong password and a non-notebook file expect the same message, so the text does not
        // say which of the two happened.
        QTest::newRow("wrong password") << "password" << "不是这个程序能打开的数据文件，或者已经损坏";
        QTest::newRow("not a data file") << "garbage" << "不是这个程序能打开的数据文件，或者已经损坏";
        QTest::newRow("missing table") << "table" << "没有数据表“墨笺锦匣”";
        QTest::newRow("missing column") << "column" << "没有字段“标题”";
    }
    void openingFailsWithAClearMessage()
    {
        QFETCH(QString, what);
        QFETCH(QString, expected);
        TestNotebook notebook;
        QString path = notebook.dataFile();
        QString password = store::dataPassword();
        if (what == "missing") {
            path += QStringLiteral(".gone");
        } else if (what == "password") {
            password = QStringLiteral("not the password");
        } else if (what == "garbage") {
            // The notebook's own reader is closed before the file is truncated and filled with
            // 8192 bytes of 'x', leaving no valid header.
            notebook.closeReader();
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(8192, 'x'));
        } else if (what == "table") {
            notebook.exec(QStringLiteral("DROP TABLE 墨笺锦匣"));
        } else if (what == "column") {
            // Rebuilds 墨笺锦匣 without its 标题 column by creating a replacement, dropping the original
            // and renaming the replacement into its place.
            notebook.exec(QStringLiteral("CREATE TABLE t2 (id INTEGER PRIMARY KEY, 分组 INTEGER, 内容 TEXT)"));
            notebook.exec(QStringLiteral("DROP TABLE 墨笺锦匣"));
            notebook.exec(QStringLiteral("ALTER TABLE t2 RENAME TO 墨笺锦匣"));
        }
        store::NotebookConnection connection;
        connection.setConnectionText(store::connectionTextFor(path, password));
        store::TableView entries(connection, store::schema::kEntriesTable);
        // The error may come from connect, from open or only when the title is read; reaching
        // QFAIL means none of the three threw.
        try {
            connection.connect();
            entries.open();
            entries.asText(store::schema::entries::kTitle);
            QFAIL("no error");
        } catch (const store::DataError& e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
            // Only the file-level failures must name the path; the table and column cases are
            // checked for their own text alone.
            if (what == "missing" || what == "password" || what == "garbage")
                QVERIFY2(e.message().contains(path), qPrintable(e.message()));
            // No message may reveal the real data password, even when a different one was given.
            QVERIFY(!e.message().contains(store::dataPassword()));
        }
        // The failed connect must not create the missing data file.
        QVERIFY(what != "missing" || !QFile::exists(path));  // never created
    }
};

MJJX_TEST(DataFileTest)
#include "DataFileTest.moc"
