#include "NotebookState.h"
#include "WriterProcess.h"

#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTest>

#include <memory>
#include <thread>

namespace {

// Copies `from` over `to`; false when `from` is not there.
bool copyOver(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

void sleepMicroseconds(quint32 us)
{
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

}  // namespace

// A writer process stores edits in a loop and is killed with SIGKILL at a
// random moment, again and again on the same file. Each write is announced
// before it starts and confirmed after it returned; after every kill the
// file must be whole, hold every confirmed write, and hold the one write in
// flight either completely or not at all.
class KilledWriterTest : public QObject {
    Q_OBJECT

private slots:
    void everyConfirmedWriteSurvivesTheKill()
    {
        const quint64 seed = qEnvironmentVariableIsSet("MJJX_CRASH_SEED")
                               ? qEnvironmentVariable("MJJX_CRASH_SEED").toULongLong()
                               : QRandomGenerator::system()->generate64();
        qInfo("seed %llu (MJJX_CRASH_SEED=%llu repeats it)", seed, seed);
        QRandomGenerator rng(seed);

        // The file, and every writer started from here, is keyed with a raw
        // key: deriving the key from a password takes 100 to 200 ms per open
        // in this build and has no part in what happens to a killed write.
        const QByteArray password = qgetenv("MJJX_DATA_PASSWORD");
        const bool hadPassword = qEnvironmentVariableIsSet("MJJX_DATA_PASSWORD");
        qputenv("MJJX_DATA_PASSWORD", "x'9c1f2e0b7d4a65381f0e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a6978'");
        const auto restorePassword = qScopeGuard([&] {
            if (hadPassword)
                qputenv("MJJX_DATA_PASSWORD", password);
            else
                qunsetenv("MJJX_DATA_PASSWORD");
        });

        TestNotebook notebook;
        notebook.setGroups({{0, "全部"}, {1, "笔记"}, {2, "工作"}, {3, "读书"}, {5, "旅行"}, {8, "杂项"}});
        const QString journal = notebook.dataFile() + QStringLiteral("-journal");
        const QString keptFile = notebook.folder() + QStringLiteral("/kept.dat");
        const QString keptJournal = notebook.folder() + QStringLiteral("/kept.dat-journal");
        QStringList problems;
        NotebookState state = readState(notebook, &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));

        // The next writer is started while the last kill is checked; it
        // touches the file only after "go".
        const QString errorFile = notebook.folder() + QStringLiteral("/writer.err");
        auto start = [&] {
            return std::make_unique<WriterProcess>(
                QStringList{QStringLiteral("churn"), notebook.dataFile(), QString::number(rng.generate64())},
                errorFile);
        };

        constexpr int kKills = 200;
        int confirmedWrites = 0, killedMidWrite = 0, landedMidWrite = 0, recoveriesLeft = 0;
        bool recoveryLeft = false;
        std::unique_ptr<WriterProcess> writer = start();
        for (int kill = 1; kill <= kKills; ++kill) {
            const QString where = QStringLiteral("kill %1 of seed %2").arg(kill).arg(seed);
            writer->writeLine("go");
            QList<QByteArray> lines;
            if (rng.bounded(100) < (recoveryLeft ? 50 : 15)) {
                // While it opens the file, and perhaps rolls back what the last kill left.
                sleepMicroseconds(rng.bounded(20000));
            } else {
                for (int confirmations = int(rng.bounded(7)); confirmations > 0;) {
                    const std::optional<QByteArray> line = writer->readLine(30000);
                    QVERIFY2(line, qPrintable(where + QStringLiteral(": the writer stopped: ") + writer->errors()));
                    lines << *line;
                    if (*line == "D")
                        --confirmations;
                }
                sleepMicroseconds(rng.bounded(4000));
            }
            bool killed = false;
            lines << writer->kill(&killed);
            QVERIFY2(killed, qPrintable(where + QStringLiteral(": the writer ended by itself: ") + writer->errors()));
            writer = start();

            const WriterReport report = WriterReport::replay(state, lines);
            QVERIFY2(report.problems.isEmpty(), qPrintable(where + QStringLiteral(": ") + report.problems.join("; ")));

            // Checking the file rolls back a journal the kill left. Now and
            // then the file and its journal are kept as the kill left them and
            // put back afterwards, so that the next writer has to roll back.
            recoveryLeft = QFile::exists(journal) && rng.bounded(100) < 30;
            if (recoveryLeft) {
                notebook.closeReader();
                QVERIFY(copyOver(notebook.dataFile(), keptFile));
                QVERIFY(copyOver(journal, keptJournal));
            }

            const QString integrity = notebook.scalar(QStringLiteral("PRAGMA integrity_check")).toText();
            QVERIFY2(integrity == QLatin1String("ok"), qPrintable(where + QStringLiteral(": ") + integrity));
            const NotebookState stored = readState(notebook, &problems);
            QVERIFY2(problems.isEmpty(), qPrintable(where + QStringLiteral(": ") + problems.join("; ")));

            const bool asConfirmed = stored == report.confirmed;
            const bool withInFlight = report.inFlight && stored == report.inFlight->appliedTo(report.confirmed);
            QVERIFY2(asConfirmed || withInFlight,
                     qPrintable(where + QStringLiteral(": the file does not hold what the writer confirmed: ")
                                + stored.differenceTo(report.confirmed)));

            if (recoveryLeft) {
                notebook.closeReader();
                QVERIFY(copyOver(keptFile, notebook.dataFile()));
                QVERIFY(copyOver(keptJournal, journal));
                ++recoveriesLeft;
            }
            confirmedWrites += report.confirmedWrites;
            if (report.inFlight) {
                ++killedMidWrite;
                landedMidWrite += withInFlight && !asConfirmed ? 1 : 0;
            }
            state = stored;
        }
        qInfo("%d kills, %d confirmed writes verified; %d kills fell inside a write (%d of those writes had "
              "landed); %d times the next writer had to roll back a journal first",
              kKills, confirmedWrites, killedMidWrite, landedMidWrite, recoveriesLeft);
        QVERIFY(confirmedWrites > 0);
    }
};

MJJX_TEST(KilledWriterTest)
#include "KilledWriterTest.moc"
