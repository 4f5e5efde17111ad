#include "StoreFixture.h"

#include "store/notebook/NotebookConnection.h"
#include "store/files/Compaction.h"
#include "store/engine/DataError.h"
#include "store/notebook/NotebookKey.h"
#include "store/engine/ConnectionSettings.h"
#include "store/engine/UseMark.h"
#include "support/TestMain.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cstdio>
#include <optional>
#include <thread>

using namespace std::chrono_literals;

namespace {

bool exclusiveIsFree(const QString& path)
{
    return store::UseMark::exclusive(path).has_value();
}

}  // namespace

// The mark with which every program shows that it uses the data file, and
// which a compaction takes for itself. A mark is a lock on an open file
// description, so two marks of this process stand for two programs.
class UseMarkTest : public QObject {
    Q_OBJECT

private slots:
    void theExclusiveMarkIsOnlyForAFileNoOneUses_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::newRow("a shared mark") << "shared";
        QTest::newRow("a connected program") << "connection";
        QTest::newRow("a compaction") << "exclusive";
    }
    void theExclusiveMarkIsOnlyForAFileNoOneUses()
    {
        QFETCH(QString, holder);
        TestNotebook notebook;
        const QString file = notebook.dataFile();
        std::optional<store::UseMark> mark;
        store::NotebookConnection connection;
        if (holder == "shared") {
            mark = store::UseMark::shared(file);
        } else if (holder == "exclusive") {
            mark = store::UseMark::exclusive(file);
            QVERIFY(mark);
        } else {
            connection.setConnectionText(notebook.connectionText());
            connection.connect();
        }

        QVERIFY(!exclusiveIsFree(file));
        if (holder == "exclusive") {
            // A program that opens the file meanwhile waits, then gives up.
            try {
                store::UseMark::shared(file, 100ms);
                QFAIL("the shared mark was given during a compaction");
            } catch (const store::DataError& e) {
                QCOMPARE(e.message(), QStringLiteral("另一个程序正在压缩数据文件，请稍后再试"));
            }
        } else {
            QVERIFY(store::UseMark::shared(file, 0ms).isHeld());  // programs share the file
        }

        mark.reset();
        connection.disconnect();
        QVERIFY(exclusiveIsFree(file));
    }

    // A program that starts while a compaction runs waits for it, and then
    // opens and marks the compacted file, not the old one renamed away.
    void aConnectionWaitsForACompactionAndMarksTheNewFile()
    {
        TestNotebook notebook;
        TestNotebook compacted;
        compacted.exec(QStringLiteral("UPDATE 分组 SET 分组 = '压缩后' WHERE fz = 1"));
        compacted.closeReader();
        notebook.closeReader();
        std::optional<store::UseMark> compaction = store::UseMark::exclusive(notebook.dataFile());
        QVERIFY(compaction);
        bool renamed = false;
        std::thread compacting([&] {
            std::this_thread::sleep_for(300ms);
            renamed = std::rename(QFile::encodeName(compacted.dataFile()).constData(),
                                  QFile::encodeName(notebook.dataFile()).constData())
                   == 0;
            compaction.reset();
        });

        store::NotebookConnection connection;
        connection.setConnectionText(notebook.connectionText());
        connection.connect();
        compacting.join();

        QVERIFY(renamed);
        store::TableView groups(connection, kGroupsTable);
        groups.open();
        QVERIFY(groups.locate(group::kName, QStringLiteral("压缩后")));
        QVERIFY(!exclusiveIsFree(notebook.dataFile()));
    }

    // While another program has the file open, a compaction changes nothing,
    // not even a work file that may be that program's own.
    void aCompactionLeavesAFileInUseAlone()
    {
        TestNotebook notebook;
        notebook.exec(QStringLiteral("DELETE FROM 分组 WHERE fz = 1"));  // free space to reclaim
        notebook.closeReader();
        const QString workFile = store::workFilePath(notebook.dataFile());
        {
            QFile work(workFile);
            QVERIFY(work.open(QIODevice::WriteOnly));
            work.write("the other program's work");
        }
        const QByteArray before = fileBytes(notebook.dataFile());
        const store::UseMark otherProgram = store::UseMark::shared(notebook.dataFile());

        try {
            store::compactDataFile(notebook.dataFile(), workFile, store::dataPassword());
            QFAIL("the compaction ran while another program used the file");
        } catch (const store::DataFileInUse& e) {
            QCOMPARE(e.message(), QStringLiteral("另一个程序正在使用数据文件，现在不能压缩。"));
        }
        QVERIFY(fileBytes(notebook.dataFile()) == before);
        QCOMPARE(fileBytes(workFile), QByteArray("the other program's work"));
    }
};

MJJX_TEST(UseMarkTest)
#include "UseMarkTest.moc"
