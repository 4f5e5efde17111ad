/*
 * Tests compactDataFile, which rewrites the encrypted data file through a work file beside it.
 * Each case builds a TestNotebook and closes its reader before compacting. After a success the
 * case compares content, row ids, order and permissions; after a failure it checks that the file's
 * bytes are unchanged. A CompactionProbe passed to compactDataFile receives each CompactionStep as
 * it is reached. The failure cases use it to throw, or to damage the work file, at a chosen step,
 * then check the error message and that no work file or journal is left.
 */
#include "store/files/Compaction.h"
#include "store/engine/DataError.h"
#include "store/notebook/NotebookKey.h"
#include "store/notebook/Schema.h"
#include "store/engine/Sqlite.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sqlite3.h>

#include <memory>

namespace {

using namespace store::schema;
// The tables whose rows everything compares.
const QStringList kTables = {kEntriesTable, kGroupsTable, kUsersTable, kSettingsTable};

QString workFileOf(const TestNotebook& notebook)
{
    return store::workFilePath(notebook.dataFile());
}

// Everything the notebook holds, as the file has it: the schema, the user
// version, and every table's rows with their row ids in stored order.
QList<QStringList> everything(TestNotebook& notebook)
{
    // The schema is sorted by name so that it compares the same on both sides.
    QList<QStringList> all = notebook.rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    all << notebook.rows(QStringLiteral("PRAGMA user_version"));
    for (const QString& table : kTables) {
        all << QStringList{table};
        // No ORDER BY here: rows come in stored order with their rowids, so a reordered or
        // renumbered copy shows up as a difference.
        all << notebook.rows(QStringLiteral("SELECT rowid, * FROM %1").arg(store::sqlite::quoted(table)));
    }
    return all;
}

// A notebook of a few groups in an order of their own and many entries,
// most of them deleted again, so that the file has much free space.
void fillAndThin(TestNotebook& notebook)
{
    // The group ids 0, 7, 3, 12 are stored out of numeric order, so a copy that sorted the groups
    // would fail the comparison.
    notebook.setGroups({{0, QStringLiteral("全部")}, {7, QStringLiteral("工作")}, {3, QStringLiteral("生活")},
                        {12, QStringLiteral("杂记")}});
    const QString body = QStringLiteral("长文本，").repeated(400);
    notebook.exec(QStringLiteral("BEGIN"));
    // The 600 entries go round-robin to groups 7, 3 and 12, each with a long body, so the file
    // spans many pages.
    for (int i = 0; i < 600; ++i)
        notebook.addEntry(QList<int>{7, 3, 12}[i % 3], QStringLiteral("标题%1").arg(i), body + QString::number(i));
    notebook.exec(QStringLiteral("COMMIT"));
    // Only ids divisible by 5 remain, 120 of 600, which leaves free space and gives the count
    // checked after compaction.
    notebook.exec(QStringLiteral("DELETE FROM 墨笺锦匣 WHERE id % 5 <> 0"));
    // Some rows carry a non-default mark, and the copy must keep it.
    notebook.exec(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选 = 1 WHERE id % 3 = 0"));
    notebook.exec(QStringLiteral("PRAGMA user_version = 4"));
}

// A work file and its journal, as a crash in the middle of a compaction
// leaves them.
void leaveLeftovers(const QString& workFile)
{
    // The leftovers are filled with x bytes rather than a database, so compaction has to remove
    // them and not open them.
    for (const QString& path : {workFile, workFile + QStringLiteral("-journal")}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'x'));
    }
}

void verifyNoWorkFile(const QString& workFile)
{
    QVERIFY2(!QFileInfo::exists(workFile), qPrintable(workFile));
    QVERIFY(!QFileInfo::exists(workFile + QStringLiteral("-journal")));
}

// Opens the copy while it is being checked, changes it with one statement.
store::CompactionProbe changeCopyBeforeCheck(const QString& workFile, const QString& sql)
{
    // Acts only at the Check step: it opens the work file with the data password on its own
    // connection, applies the change, and closes that connection before the check reads the copy.
    return [workFile, sql](store::CompactionStep step) {
        if (step != store::CompactionStep::Check)
            return;
        sqlite3* copy = store::sqlite::openKeyed(workFile, store::dataPassword());
        store::sqlite::exec(copy, sql);
        sqlite3_close(copy);
    };
}

}  // namespace

// Compaction of the data file: what it keeps, what it removes, and that the
// data file survives every failure unchanged.
class CompactionTest : public QObject {
    Q_OBJECT

private slots:
    void keepsEveryRowAndShrinksTheFile()
    {
        TestNotebook notebook;
        fillAndThin(notebook);
        const QList<QStringList> before = everything(notebook);
        const QList<QStringList> groupsBefore = notebook.rows(QStringLiteral("SELECT fz, 分组 FROM 分组"));
        const qint64 sizeBefore = QFileInfo(notebook.dataFile()).size();
        notebook.closeReader();
        leaveLeftovers(workFileOf(notebook));

        store::compactDataFile(notebook.dataFile(), workFileOf(notebook), store::dataPassword());

        verifyNoWorkFile(workFileOf(notebook));
        // With four fifths of the entries deleted, the compacted file must shrink to under half
        // its size.
        QVERIFY2(QFileInfo(notebook.dataFile()).size() < sizeBefore / 2,
                 qPrintable(QString::number(QFileInfo(notebook.dataFile()).size())));
        // A plain SQLite file begins with this header, so its absence shows that the copy was
        // written encrypted.
        QVERIFY(!fileBytes(notebook.dataFile()).startsWith("SQLite format 3"));  // still encrypted
        QCOMPARE(everything(notebook), before);  // opens with the password; rows, ids and order kept
        QCOMPARE(notebook.rows(QStringLiteral("SELECT fz, 分组 FROM 分组")), groupsBefore);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣")).toInteger(), 120);
    }

    void keepsTheFilesPermissions()
    {
        TestNotebook notebook;
        notebook.closeReader();
        const auto privateFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
        QVERIFY(QFile::setPermissions(notebook.dataFile(), privateFile));

        store::compactDataFile(notebook.dataFile(), workFileOf(notebook), store::dataPassword());

        // The user flags are masked off because they reflect the running user rather than the
        // file's mode.
        QCOMPARE(QFile::permissions(notebook.dataFile()) & ~(QFile::ReadUser | QFile::WriteUser), privateFile);
    }

    void failureLeavesTheDataFileAsItWas_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // Each row names a fault and a part of the expected message. failAt throws at the named
        // step, garbage overwrites the start of the copy, the next three rows edit the copy just
        // before its check, and the last uses a wrong password.
        QTest::newRow("compact step") << "compact" << "无法写出压缩副本";
        QTest::newRow("flush step") << "flush" << "无法把压缩副本写入磁盘";
        QTest::newRow("replace step") << "replace" << "无法用压缩副本替换数据文件";
        QTest::newRow("copy unreadable") << "garbage" << "压缩副本没有通过检查";
        // Id 300 is a multiple of 5, so it survives fillAndThin, and deleting it from the copy
        // leaves 119 of the 120 rows that the message names.
        QTest::newRow("copy lost rows") << "lost rows" << "数据表“墨笺锦匣”有 119 行";
        QTest::newRow("copy renumbered a row") << "renumbered" << "数据表“墨笺锦匣”的行号";
        QTest::newRow("copy reordered groups") << "reordered" << "数据表“分组”的内容或次序";
        QTest::newRow("wrong password") << "password" << "不是这个程序能打开的数据文件，或者已经损坏";
    }
    void failureLeavesTheDataFileAsItWas()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        TestNotebook notebook;
        fillAndThin(notebook);
        notebook.closeReader();
        const QString workFile = workFileOf(notebook);
        const QByteArray original = fileBytes(notebook.dataFile());

        QString password = store::dataPassword();
        store::CompactionProbe probe;
        const auto failAt = [](store::CompactionStep at) {
            return [at](store::CompactionStep step) {
                if (step == at)
                    throw store::DataError(QStringLiteral("磁盘已满"));
            };
        };
        if (fault == "compact") {
            probe = failAt(store::CompactionStep::Compact);
        } else if (fault == "flush") {
            probe = failAt(store::CompactionStep::Flush);
        } else if (fault == "replace") {
            probe = failAt(store::CompactionStep::Replace);
        } else if (fault == "garbage") {
            probe = [workFile](store::CompactionStep step) {
                QFile copy(workFile);
                if (step == store::CompactionStep::Check && copy.open(QIODevice::ReadWrite))
                    copy.write(QByteArray(4096, 'x'));
            };
        } else if (fault == "lost rows") {
            probe = changeCopyBeforeCheck(workFile, QStringLiteral("DELETE FROM 墨笺锦匣 WHERE id = 300"));
        } else if (fault == "renumbered") {
            probe = changeCopyBeforeCheck(workFile, QStringLiteral("UPDATE 墨笺锦匣 SET id = 9000 WHERE id = 300"));
        } else if (fault == "reordered") {
            // Swaps groups 7 and 3 together with their names: the old 7 row becomes 3 with 生活, and
            // the old 3 row becomes 7 with 工作. The id-name pairs are the same, only their stored
            // order changes, so only an order check catches it.
            probe = changeCopyBeforeCheck(
                workFile, QStringLiteral("UPDATE 分组 SET fz = 10 - fz, 分组 = CASE fz WHEN 7 THEN '生活' "
                                         "ELSE '工作' END WHERE fz IN (7, 3)"));
        } else if (fault == "password") {
            password = QStringLiteral("not the password");
        }

        try {
            store::compactDataFile(notebook.dataFile(), workFile, password, probe);
            QFAIL("the compaction did not fail");
        } catch (const store::DataError& e) {
            // The message must start with the compaction failure, contain the fault's part and the
            // statement that the data file is unchanged, and never contain the password.
            QVERIFY2(e.message().startsWith(QStringLiteral("压缩数据文件失败")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("数据文件没有改动")), qPrintable(e.message()));
            QVERIFY(!e.message().contains(store::dataPassword()));
        }
        QVERIFY(fileBytes(notebook.dataFile()) == original);
        verifyNoWorkFile(workFile);
    }

    // The copy takes rows over, not their row ids: a table whose ids are not
    // its own column would come back renumbered, and that is refused.
    void refusesACopyThatWouldRenumberRows()
    {
        TestNotebook notebook;
        // A table without its own id column; deleting the middle row leaves a gap in its row ids,
        // which a copy that takes rows over would close.
        notebook.exec(QStringLiteral("CREATE TABLE 附件 (名称 TEXT)"));
        notebook.exec(QStringLiteral("INSERT INTO 附件 VALUES ('一'), ('二'), ('三')"));
        notebook.exec(QStringLiteral("DELETE FROM 附件 WHERE 名称 = '二'"));
        notebook.closeReader();
        const QByteArray original = fileBytes(notebook.dataFile());

        try {
            store::compactDataFile(notebook.dataFile(), workFileOf(notebook), store::dataPassword());
            QFAIL("the compaction did not fail");
        } catch (const store::DataError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("数据表“附件”的行号")), qPrintable(e.message()));
        }
        QVERIFY(fileBytes(notebook.dataFile()) == original);
        verifyNoWorkFile(workFileOf(notebook));
    }

    void leftoverThatCannotBeRemovedStopsBeforeAnything()
    {
        TestNotebook notebook;
        notebook.closeReader();
        const QString workFile = workFileOf(notebook);
        // A directory with a file inside stands where the work file goes; it cannot be removed as
        // a leftover, so compaction must stop before it touches the data file.
        QVERIFY(QDir().mkdir(workFile));
        QVERIFY(QFile(workFile + QStringLiteral("/inside")).open(QIODevice::WriteOnly));
        const QByteArray original = fileBytes(notebook.dataFile());

        try {
            store::compactDataFile(notebook.dataFile(), workFile, store::dataPassword());
            QFAIL("the compaction did not fail");
        } catch (const store::DataError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("工作文件")), qPrintable(e.message()));
        }
        QVERIFY(fileBytes(notebook.dataFile()) == original);
        QVERIFY(QFileInfo::exists(workFile + QStringLiteral("/inside")));  // not ours to empty
    }
};

MJJX_TEST(CompactionTest)
#include "CompactionTest.moc"
