#include "NotebookState.h"
#include "CrashSetup.h"
#include "WriterProcess.h"

#include "store/files/Compaction.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QElapsedTimer>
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
    void initTestCase()
    {
        m_seed = crashSeed();

        m_key = std::make_unique<RawKey>();
    }

    void cleanupTestCase() { m_key.reset(); }

    void everyConfirmedWriteSurvivesTheKill() { killRepeatedly(QStringLiteral("churn"), 200); }

    // The same writes with a compaction after every third: a kill inside
    // the compaction leaves the old file or the compacted one, whole.
    void killedCompactionLeavesTheOldFileOrTheNew() { killRepeatedly(QStringLiteral("compact"), 100); }

private:
    void killRepeatedly(const QString& mode, int kills)
    {
        QRandomGenerator rng(m_seed ^ qHash(mode));
        TestNotebook notebook;
        notebook.setGroups({{0, "全部"}, {1, "笔记"}, {2, "工作"}, {3, "读书"}, {5, "旅行"}, {8, "杂项"}});
        const QString journal = notebook.dataFile() + QStringLiteral("-journal");
        const QString workFile = store::workFilePath(notebook.dataFile());
        const QString keptFile = notebook.folder() + QStringLiteral("/kept.dat");
        const QString keptJournal = notebook.folder() + QStringLiteral("/kept.dat-journal");
        QStringList problems;
        NotebookState state = readState(notebook, &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
        // A compaction renames its copy over the file: the second connection
        // is opened anew for every check, so that it reads the file now there.
        notebook.closeReader();

        // The next writer is started while the last kill is checked; it
        // touches the file only after "go".
        const QString errorFile = notebook.folder() + QStringLiteral("/writer.err");
        auto start = [&] {
            return std::make_unique<WriterProcess>(
                QStringList{mode, notebook.dataFile(), QString::number(rng.generate64())}, errorFile);
        };

        int confirmedWrites = 0, confirmedCompactions = 0, killedMidWrite = 0, landedMidWrite = 0;
        int recoveriesLeft = 0, workFilesLeft = 0;
        qint64 longestCompaction = 0;
        bool recoveryLeft = false;
        std::unique_ptr<WriterProcess> writer = start();
        for (int kill = 1; kill <= kills; ++kill) {
            const QString where = QStringLiteral("%1: kill %2 of seed %3").arg(mode).arg(kill).arg(m_seed);
            writer->writeLine("go");
            QList<QByteArray> lines;
            // Every next line, waited for; false when the writer stopped.
            auto readLine = [&] {
                const std::optional<QByteArray> line = writer->readLine(30000);
                if (line)
                    lines << *line;
                return bool(line);
            };
            const QString stopped = where + QStringLiteral(": the writer stopped: ");

            if (rng.bounded(100) < (recoveryLeft ? 50 : 15)) {
                // While it opens the file, and perhaps rolls back what the last kill left.
                sleepMicroseconds(rng.bounded(20000));
            } else if (mode == QLatin1String("compact")) {
                // Somewhere inside a compaction, after timing a few whole ones.
                for (int compactions = int(rng.bounded(3)); compactions >= 0; --compactions) {
                    do {
                        QVERIFY2(readLine(), qPrintable(stopped + writer->errors()));
                    } while (lines.last() != "W C");
                    if (compactions == 0)
                        break;
                    QElapsedTimer compaction;
                    compaction.start();
                    QVERIFY2(readLine(), qPrintable(stopped + writer->errors()));
                    longestCompaction = std::max(longestCompaction, compaction.elapsed());
                }
                sleepMicroseconds(rng.bounded(quint32(std::max<qint64>(longestCompaction, 20) * 1300)));
            } else {
                for (int confirmations = int(rng.bounded(7)); confirmations > 0;) {
                    QVERIFY2(readLine(), qPrintable(stopped + writer->errors()));
                    if (lines.last() == "D")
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
            QVERIFY2(QFile::exists(notebook.dataFile()), qPrintable(where + QStringLiteral(": no data file")));
            workFilesLeft += QFile::exists(workFile) ? 1 : 0;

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

            notebook.closeReader();
            if (recoveryLeft) {
                QVERIFY(copyOver(keptFile, notebook.dataFile()));
                QVERIFY(copyOver(keptJournal, journal));
                ++recoveriesLeft;
            }
            confirmedWrites += report.confirmedWrites;
            confirmedCompactions += report.confirmedCompactions;
            if (report.inFlight) {
                ++killedMidWrite;
                landedMidWrite += withInFlight && !asConfirmed ? 1 : 0;
            }
            state = stored;
        }
        qInfo("%s: %d kills, %d confirmed writes and %d compactions verified; %d kills fell inside a write or "
              "compaction (%d of those writes had landed); %d times the next writer had to roll back a journal "
              "first; %d kills left a compaction's work file behind",
              qPrintable(mode), kills, confirmedWrites, confirmedCompactions, killedMidWrite, landedMidWrite,
              recoveriesLeft, workFilesLeft);
        QVERIFY(confirmedWrites > 0);
        QVERIFY(mode != QLatin1String("compact") || confirmedCompactions > 0);
        // The point of the test: kills that caught a write (or a compaction)
        // half done, whose file had to come back whole.
        QVERIFY2(killedMidWrite > 0, qPrintable(QStringLiteral("%1: no kill of seed %2 fell inside a write")
                                                    .arg(mode)
                                                    .arg(m_seed)));
    }

    quint64 m_seed = 0;
    std::unique_ptr<RawKey> m_key;
};

MJJX_TEST(KilledWriterTest)
#include "KilledWriterTest.moc"
