#include "StoreFixture.h"

#include "store/notebook/NotebookConnection.h"
#include "store/files/DailyBackup.h"
#include "store/engine/DataError.h"
#include "store/notebook/NotebookKey.h"
#include "store/engine/Sqlite.h"
#include "support/TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include <QThread>

#include <atomic>
#include <thread>
#include <memory>

namespace {

const QDate kToday(2026, 3, 14);

QStringList backupsIn(const TestNotebook& notebook)
{
    return QDir(store::backupFolderFor(notebook.dataFile())).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The entries of a file opened as the program opens a notebook.
QStringList titlesIn(const QString& file)
{
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(store::sqlite::openKeyed(file, store::dataPassword()),
                                                         sqlite3_close);
    store::sqlite::Statement select(db.get(), QStringLiteral("SELECT 标题 FROM 墨笺锦匣 ORDER BY rowid"));
    QStringList titles;
    while (select.step())
        titles << select.column(0).toText();
    return titles;
}

}  // namespace

// The copy of the notebook made at the first start of a day.
class DailyBackupTest : public QObject {
    Q_OBJECT

private slots:
    void onceADayAndItOpensAsANotebook()
    {
        TestNotebook notebook;
        notebook.addEntry(1, QStringLiteral("周报"), QStringLiteral("本周"));
        QCOMPARE(store::backUpOncePerDay(notebook.dataFile(), store::dataPassword(), kToday),
                 store::BackupOutcome::Made);
        QCOMPARE(backupsIn(notebook), QStringList{QStringLiteral("mjjx-2026-03-14.dat")});

        // A second start the same day leaves the morning's copy as it was.
        notebook.addEntry(1, QStringLiteral("午后"));
        QCOMPARE(store::backUpOncePerDay(notebook.dataFile(), store::dataPassword(), kToday),
                 store::BackupOutcome::AlreadyMade);
        const QString copy = store::backupFolderFor(notebook.dataFile()) + QStringLiteral("/mjjx-2026-03-14.dat");
        QCOMPARE(titlesIn(copy), QStringList{QStringLiteral("周报")});

        // The copy is a notebook in every way: the program connects to it.
        store::NotebookConnection connection;
        connection.setConnectionText(store::connectionTextFor(copy));
        connection.connect();
        QCOMPARE(QFile::permissions(copy) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }

    void keepsTheNewestSeven()
    {
        TestNotebook notebook;
        QVERIFY(QDir().mkpath(store::backupFolderFor(notebook.dataFile())));
        // Another file in the folder is the user's own, and stays.
        QFile own(store::backupFolderFor(notebook.dataFile()) + QStringLiteral("/说明.txt"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.close();
        // A work file a killed program left two days ago goes; a fresh one
        // may be another program's copy under way, and stays.
        const QString folder = store::backupFolderFor(notebook.dataFile());
        for (const char* name : {"/mjjx-2026-03-01.dat.part-4242", "/mjjx-2026-03-13.dat.part-4343"}) {
            QFile work(folder + QLatin1String(name));
            QVERIFY(work.open(QIODevice::WriteOnly));
        }
        {
            QFile abandoned(folder + QStringLiteral("/mjjx-2026-03-01.dat.part-4242"));
            QVERIFY(abandoned.open(QIODevice::ReadWrite));
            QVERIFY(abandoned.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        }
        for (int day = 0; day < 9; ++day)
            store::backUpOncePerDay(notebook.dataFile(), store::dataPassword(), kToday.addDays(day));
        QStringList expected{QStringLiteral("mjjx-2026-03-13.dat.part-4343")};
        for (int day = 2; day < 9; ++day)
            expected << store::backupFileName(kToday.addDays(day));
        expected << QStringLiteral("说明.txt");
        expected.sort();
        QCOMPARE(backupsIn(notebook), expected);
    }

    // A folder that cannot be made is said, naming it; the notebook is
    // untouched and nothing is left behind.
    void aFailureIsSaidAndLeavesNothing()
    {
        TestNotebook notebook;
        notebook.addEntry(1, QStringLiteral("周报"));
        const QByteArray before = fileBytes(notebook.dataFile());
        QFile blocker(store::backupFolderFor(notebook.dataFile()));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        try {
            store::backUpOncePerDay(notebook.dataFile(), store::dataPassword(), kToday);
            QFAIL("the backup did not fail");
        } catch (const store::DataError& error) {
            QVERIFY2(error.message().contains(store::backupFolderFor(notebook.dataFile())), qPrintable(error.message()));
        }
        QCOMPARE(fileBytes(notebook.dataFile()), before);
        QCOMPARE(QDir(notebook.folder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("mjjx-backups"), QStringLiteral("mjjx.dat")}));
    }

    void aStoppedBackupLeavesNothing()
    {
        TestNotebook notebook;
        const std::atomic<bool> stop{true};
        QCOMPARE(store::backUpOncePerDay(notebook.dataFile(), store::dataPassword(), kToday, &stop),
                 store::BackupOutcome::Stopped);
        QCOMPARE(backupsIn(notebook), QStringList());
    }

    // The copy goes a few pages at a time: another connection writes between
    // the steps, and the copy holds the notebook as it was at some moment.
    void anotherProgramWritesWhileTheCopyIsMade()
    {
        TestNotebook notebook;
        notebook.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        for (int i = 0; i < 400; ++i)
            notebook.addEntry(1, QStringLiteral("条目%1").arg(i), QString(2000, QChar(0x6587)));
        std::atomic<bool> done{false};
        std::thread copying([&] {
            store::backUpOncePerDay(notebook.dataFile(), store::dataPassword(), kToday);
            done = true;
        });
        int writes = 0;
        while (!done) {
            notebook.addEntry(2, QStringLiteral("写入%1").arg(writes++));
            QThread::msleep(2);
        }
        copying.join();
        const QStringList copied = titlesIn(store::backupFolderFor(notebook.dataFile()) + QLatin1Char('/')
                                            + store::backupFileName(kToday));
        QVERIFY(copied.size() >= 400);
        QVERIFY(writes > 0);
    }
};

MJJX_TEST(DailyBackupTest)
#include "DailyBackupTest.moc"
