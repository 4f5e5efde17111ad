#include "WriterProcess.h"

#include "store/Connection.h"
#include "store/Query.h"
#include "store/TableView.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

// This process and a second one write different rows of one file at the same
// time, each holding the write lock for a while in turn: the other side
// waits for the lock instead of failing, and both changes are stored.
class TwoWritersTest : public QObject {
    Q_OBJECT

private slots:
    void bothWritersWaitForTheOthersLockAndBothChangesAreStored()
    {
        constexpr int kRounds = 4;
        constexpr int kHoldMs = 150;
        const QString text = QStringLiteral("内容");
        TestNotebook notebook;
        notebook.addEntry(1, QStringLiteral("甲"));
        notebook.addEntry(1, QStringLiteral("乙"));
        notebook.closeReader();

        store::Connection connection;
        connection.setConnectionText(notebook.connectionText());
        connection.connect();
        store::TableView entries(connection, QStringLiteral("墨笺锦匣"));
        entries.open();
        QVERIFY(entries.locate(QStringLiteral("标题"), QStringLiteral("甲")));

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

            // This process holds the lock: the other one waits.
            {
                store::Transaction transaction(connection);
                entries.edit();
                entries.setValue(text, QStringLiteral("甲 锁住时第%1次").arg(round));
                entries.post();
                other.writeLine("go");
                QThread::msleep(kHoldMs);
                transaction.commit();
            }
            const QByteArray posted = expect("P " + number);
            QVERIFY2(!posted.isEmpty(), qPrintable(other.errors()));
            waitedThere += posted.split(' ').last().toLongLong();
        }
        QCOMPARE(other.wait(30000), 0);
        QCOMPARE(other.errors(), QString());
        qInfo("%d rounds: this process waited %lld ms for the other's lock, the other %lld ms for this one's",
              kRounds, waitedHere, waitedThere);

        QCOMPARE(notebook.rows(QStringLiteral("SELECT 标题, 内容 FROM 墨笺锦匣 ORDER BY rowid")),
                 (QList<QStringList>{{"甲", QStringLiteral("甲 锁住时第%1次").arg(kRounds)},
                                     {"乙", QStringLiteral("乙 第%1次").arg(kRounds)}}));
        QCOMPARE(notebook.scalar(QStringLiteral("PRAGMA integrity_check")).toText(), QStringLiteral("ok"));
    }
};

MJJX_TEST(TwoWritersTest)
#include "TwoWritersTest.moc"
