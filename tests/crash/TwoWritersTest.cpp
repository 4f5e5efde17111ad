#include "WriterProcess.h"

#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/notebook/GroupList.h"
#include "store/engine/Query.h"
#include "store/notebook/Schema.h"
#include "store/views/TableView.h"
#include "store/engine/Transaction.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

using store::schema::kEntriesTable;
namespace entry = store::schema::entries;

// This process and a second one write different rows of one file at the same
// time, each holding the write lock for a while in turn: the other side
// waits for the lock instead of failing, and both changes are stored. While
// this process holds the lock it adds a group: the other side's add, waiting
// for the lock meanwhile, takes the next id, never the same one.
class TwoWritersTest : public QObject {
    Q_OBJECT

private slots:
    void bothWritersWaitForTheOthersLockAndBothChangesAreStored()
    {
        constexpr int kRounds = 4;
        constexpr int kHoldMs = 150;
        const QString& text = entry::kText;
        TestNotebook notebook;
        notebook.addEntry(1, QStringLiteral("甲"));
        notebook.addEntry(1, QStringLiteral("乙"));
        notebook.closeReader();

        store::NotebookConnection connection;
        connection.setConnectionText(notebook.connectionText());
        connection.connect();
        store::TableView entries(connection, kEntriesTable);
        entries.open();
        QVERIFY(entries.locate(entry::kTitle, QStringLiteral("甲")));
        store::Query addGroup;
        addGroup.setConnection(&connection);
        addGroup.setText(QStringLiteral("INSERT INTO 分组 (fz, 分组) VALUES (?1, ?2)"));
        QStringList groupsAdded;

        WriterProcess other({QStringLiteral("contend"), notebook.dataFile(), QStringLiteral("乙"),
                             QString::number(kRounds), QString::number(kHoldMs)},
                            notebook.folder() + QStringLiteral("/writer.err"));
        auto expect = [&](const QByteArray& start) {
            const std::optional<QByteArray> line = other.readLine(30000);
            return line && line->startsWith(start) ? *line : QByteArray();
        };
        QVERIFY2(!expect("R").isEmpty(), qPrintable(other.errors()));

        qint64 waitedHere = 0, waitedThere = 0;
        for (int round = 1; round <= kRounds; ++round) {
            const QByteArray number = QByteArray::number(round);
            // The other process holds the lock: this post waits for it.
            QVERIFY2(!expect("L " + number).isEmpty(), qPrintable(other.errors()));
            QElapsedTimer waited;
            waited.start();
            entries.edit();
            entries.setValue(text, QStringLiteral("甲 第%1次").arg(round));
            entries.post();
            waitedHere += waited.elapsed();
            QVERIFY2(!expect("D " + number).isEmpty(), qPrintable(other.errors()));

            // This process holds the lock and adds a group under it: the other
            // one waits, and its add finds this group in the file.
            int heldId = -1;
            {
                store::Transaction transaction(connection);
                entries.edit();
                entries.setValue(text, QStringLiteral("甲 锁住时第%1次").arg(round));
                entries.post();
                heldId = store::nextFreeGroupId(connection).value_or(-1);
                addGroup.execute({heldId, QStringLiteral("甲组%1").arg(round)});
                other.writeLine("go");
                QThread::msleep(kHoldMs);
                transaction.commit();
            }
            const QByteArray posted = expect("P " + number);
            QVERIFY2(!posted.isEmpty(), qPrintable(other.errors()));
            const QList<QByteArray> fields = posted.split(' ');
            QCOMPARE(fields.size(), 4);
            waitedThere += fields[2].toLongLong();
            QCOMPARE(fields[3].toInt(), heldId + 1);
            groupsAdded << QStringLiteral("%1:甲组%2").arg(heldId).arg(round)
                        << QStringLiteral("%1:乙组%2").arg(heldId + 1).arg(round);
        }
        QCOMPARE(other.wait(30000), 0);
        QCOMPARE(other.errors(), QString());
        qInfo("%d rounds: this process waited %lld ms for the other's lock, the other %lld ms for this one's",
              kRounds, waitedHere, waitedThere);

        QCOMPARE(notebook.rows(QStringLiteral("SELECT 标题, 内容 FROM 墨笺锦匣 ORDER BY rowid")),
                 (QList<QStringList>{{"甲", QStringLiteral("甲 锁住时第%1次").arg(kRounds)},
                                     {"乙", QStringLiteral("乙 第%1次").arg(kRounds)}}));
        QStringList groups;
        for (const QStringList& row : notebook.rows(QStringLiteral("SELECT fz, 分组 FROM 分组 ORDER BY rowid")))
            groups << row.join(QLatin1Char(':'));
        QCOMPARE(groups, QStringList({"0:全部", "1:笔记"}) + groupsAdded);
        QCOMPARE(notebook.scalar(QStringLiteral("PRAGMA integrity_check")).toText(), QStringLiteral("ok"));
    }
};

MJJX_TEST(TwoWritersTest)
#include "TwoWritersTest.moc"
