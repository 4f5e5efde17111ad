#include "PowerCutVfs.h"
#include "CrashSetup.h"
#include "StoreWorkload.h"

#include "store/engine/DataError.h"
#include "store/notebook/NotebookKey.h"
#include "store/engine/ConnectionSettings.h"
#include "store/engine/Sqlite.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QFile>
#include <QTest>

#include <map>
#include <memory>
#include <optional>

namespace {

// The power goes off at one of the first this many writes, syncs and
// deletions of a round: a round stores about three operations before it.
constexpr int kLatestCut = 150;
constexpr int kLatestRollbackCut = 12;

// Copies `from` over `to`.
bool copyOver(const QString& from, const QString& to)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = source.readAll();
    return target.write(bytes) == bytes.size();
}

// What the data file alone, without its journal, looked like after a cut.
enum class WithoutJournal { NotLooked, Whole, PageRejected, Inconsistent };

// What one round found.
struct Round {
    QString failure;     // empty when the file holds what it must
    NotebookModel held;  // what the file holds afterwards
    int stored = 0;      // operations that returned before the cut
    bool inFlight = false;
    bool landed = false;  // the operation under way at the cut is in the file
    bool cutWhileOpening = false;
    bool rolledBack = false;  // the store began by rolling back what the last cut left
    SimulatedDisk::CutReport cut;
    WithoutJournal withoutJournal = WithoutJournal::NotLooked;
};

// The rounds of a run, summed up.
struct Tally {
    int rounds = 0, stored = 0, inFlight = 0, landed = 0, cutWhileOpening = 0, rolledBack = 0;
    int kept = 0, lost = 0, torn = 0, broughtBack = 0, undone = 0;
    std::map<WithoutJournal, int> withoutJournal;

    void add(const Round& r)
    {
        ++rounds;
        stored += r.stored;
        inFlight += r.inFlight ? 1 : 0;
        landed += r.landed ? 1 : 0;
        cutWhileOpening += r.cutWhileOpening ? 1 : 0;
        rolledBack += r.rolledBack ? 1 : 0;
        kept += r.cut.keptWrites;
        lost += r.cut.lostWrites;
        torn += r.cut.tornWrites;
        broughtBack += r.cut.filesBroughtBack;
        undone += r.cut.creationsUndone;
        ++withoutJournal[r.withoutJournal];
    }

    void print() const
    {
        qInfo("%d power cuts: %d operations that returned verified; %d cuts fell inside an operation (%d of those "
              "operations had landed), %d while the store opened the file; %d rounds began with the store rolling "
              "back what the last cut left. Unsynced writes kept %d, lost %d, torn %d; %d deleted journals came "
              "back, %d new files vanished. Where the journal was left beside a damaged data file, the data file "
              "alone had a page the cipher rejects %d times, was otherwise inconsistent %d times, whole %d times",
              rounds, stored, inFlight, landed, cutWhileOpening, rolledBack, kept, lost, torn, broughtBack, undone,
              count(WithoutJournal::PageRejected), count(WithoutJournal::Inconsistent), count(WithoutJournal::Whole));
    }

    int count(WithoutJournal what) const
    {
        const auto it = withoutJournal.find(what);
        return it == withoutJournal.end() ? 0 : it->second;
    }
};

// Empty when the file opens through the store, is whole and holds `stored`,
// or `inFlight` when there is one; `held` is then what it holds.
QString check(TestNotebook& notebook, const NotebookModel& stored, const std::optional<NotebookModel>& inFlight,
              NotebookModel* held, bool* landed)
{
    try {
        const QString integrity = notebook.scalar(QStringLiteral("PRAGMA integrity_check")).toText();
        if (integrity != QLatin1String("ok"))
            return QStringLiteral("integrity check: ") + integrity;
        QStringList problems;
        const NotebookState state = readState(notebook, &problems);
        if (!problems.isEmpty())
            return problems.join(QLatin1String("; "));
        const QList<int> marked = readMarked(notebook);
        const auto holds = [&](const NotebookModel& model) {
            return state == model.state() && marked == model.marked();
        };
        *landed = inFlight && holds(*inFlight) && !holds(stored);
        if (holds(stored) || *landed) {
            *held = *landed ? *inFlight : stored;
            return {};
        }
        if (state != stored.state())
            return QStringLiteral("an operation that returned is not in the file: ")
                 + state.differenceTo(stored.state());
        return QStringLiteral("the search marks are neither those stored nor those under way");
    } catch (const store::DataError& e) {
        return QStringLiteral("the file does not open: ") + e.message();
    }
}

// Opens a copy of the data file without its journal and checks it.
WithoutJournal lookWithoutJournal(TestNotebook& notebook)
{
    const QString alone = notebook.folder() + QStringLiteral("/alone.dat");
    if (!copyOver(notebook.dataFile(), alone))
        return WithoutJournal::NotLooked;
    QString integrity;
    sqlite3* db = nullptr;
    try {
        // The first page is read as the file opens: a rejected one stops it.
        db = store::sqlite::openKeyed(alone, store::dataPassword());
        store::sqlite::Statement check(db, QStringLiteral("PRAGMA integrity_check"));
        integrity = check.step() ? check.column(0).toText() : QString();
    } catch (const store::DataError& e) {
        integrity = e.message();
    }
    sqlite3_close(db);
    if (integrity == QLatin1String("ok"))
        return WithoutJournal::Whole;
    // A page whose authentication code does not fit is an error of the
    // codec (SQLITE_ERROR) where SQLite reads it.
    if (!db || integrity.contains(QLatin1String("unable to get the page. error code=1\n"))
        || integrity.endsWith(QLatin1String("unable to get the page. error code=1")))
        return WithoutJournal::PageRejected;
    return WithoutJournal::Inconsistent;
}

}  // namespace

// A power cut at a random moment while the store writes: afterwards the file
// opens with its key, PRAGMA integrity_check is "ok", every operation that
// returned is there and the one under way is there completely or not at all.
// The cut loses or tears each write not yet synced, and may undo a file's
// creation or deletion whose folder was not flushed (PowerCutVfs,
// SimulatedDisk). Each round goes on from the file the last one left; now and
// then the journal of a cut is left for the next round's store to roll back,
// so that the power also goes off inside a rollback.
class PowerCutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_seed = crashSeed();
        m_key = std::make_unique<RawKey>();
        m_vfs = std::make_unique<PowerCutVfs>();
    }

    void cleanupTestCase()
    {
        m_vfs.reset();
        m_key.reset();
    }

    void everyStoredChangeSurvivesThePowerCut()
    {
        constexpr int kRounds = 300;
        std::mt19937_64 rng(m_seed);
        TestNotebook notebook;
        notebook.setGroups({{0, "全部"}, {1, "笔记"}, {2, "工作"}, {3, "读书"}, {5, "旅行"}});
        QStringList problems;
        NotebookModel model = NotebookModel::read(notebook, &problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
        notebook.closeReader();

        Tally tally;
        for (int round = 1; round <= kRounds; ++round) {
            const Round r = runRound(notebook, model, rng, QString());
            QVERIFY2(r.failure.isEmpty(),
                     qPrintable(QStringLiteral("round %1 of seed %2: %3").arg(round).arg(m_seed).arg(r.failure)));
            model = r.held;
            tally.add(r);
        }
        tally.print();
        // The cuts did what they are for: operations returned before them,
        // and the journal had to bring back pages the cipher rejects.
        QVERIFY(tally.stored > 0);
        QVERIFY(tally.count(WithoutJournal::PageRejected) > 0);
    }

    // With weaker syncing than the store's, the same cuts lose operations
    // that returned, and the harness sees it. Without syncs nothing is
    // durable; with FULL the deletion of a committed transaction's journal is
    // not flushed, and when the journal comes back it rolls the transaction
    // back.
    void weakerSyncingLosesWhatReturned_data()
    {
        QTest::addColumn<QString>("synchronous");
        QTest::addColumn<bool>("journalComesBack");  // the loss is the work of a journal that came back
        QTest::newRow("no syncs") << QStringLiteral("OFF") << false;
        QTest::newRow("journal deletion not flushed") << QStringLiteral("FULL") << true;
    }

    void weakerSyncingLosesWhatReturned()
    {
        QFETCH(QString, synchronous);
        QFETCH(bool, journalComesBack);
        constexpr int kMostRounds = 400;
        std::mt19937_64 rng(m_seed ^ qHash(synchronous));
        TestNotebook notebook;
        notebook.setGroups({{0, "全部"}, {1, "笔记"}, {2, "工作"}});
        QStringList problems;
        NotebookModel model = NotebookModel::read(notebook, &problems);
        notebook.closeReader();
        for (int round = 1; round <= kMostRounds; ++round) {
            const Round r = runRound(notebook, model, rng, synchronous);
            if (!r.failure.isEmpty()) {
                qInfo("synchronous = %s: round %d of seed %llu found: %s", qPrintable(synchronous), round, m_seed,
                      qPrintable(r.failure));
                QVERIFY(!journalComesBack || r.cut.filesBroughtBack > 0);
                return;
            }
            model = r.held;
        }
        QFAIL(qPrintable(QStringLiteral("%1 rounds of seed %2 lost nothing").arg(kMostRounds).arg(m_seed)));
    }

private:
    // One round: the workload runs on the file until the power goes off;
    // then what the disk kept is checked against what returned. With
    // `synchronous`, the workload's connection syncs that way instead.
    Round runRound(TestNotebook& notebook, const NotebookModel& start, std::mt19937_64& rng,
                   const QString& synchronous)
    {
        Round r;
        r.rolledBack = m_rollbackLeft;
        // A rollback takes a few changes only: half the time the cut falls among them.
        m_vfs->arm(1 + int(rng() % (m_rollbackLeft && rng() % 2 ? kLatestRollbackCut : kLatestCut)));
        std::optional<NotebookModel> inFlight;
        NotebookModel stored;
        {
            StoreWorkload work(notebook.connectionText(), start, rng());
            try {
                r.cutWhileOpening = true;
                work.connect();
                r.cutWhileOpening = false;
                if (!synchronous.isEmpty())
                    store::sqlite::exec(work.connection().handle(),
                                        QStringLiteral("PRAGMA synchronous = ") + synchronous);
                while (!m_vfs->isCut())
                    work.step();
            } catch (const store::DataError& e) {
                if (!m_vfs->isCut())
                    r.failure = QStringLiteral("%1 failed before the cut: %2").arg(work.lastOperation(), e.message());
            } catch (const std::exception& e) {
                r.failure = QStringLiteral("%1: %2").arg(work.lastOperation(), QString::fromUtf8(e.what()));
            }
            stored = work.stored();
            inFlight = work.inFlight();
            r.stored = work.operationsStored();
            r.inFlight = inFlight.has_value();
        }
        r.cut = m_vfs->restorePower(SimulatedDisk::Loss::Random, rng);
        if (!r.cut.problems.isEmpty())
            r.failure = r.cut.problems.join(QLatin1String("; "));
        if (!r.failure.isEmpty())
            return r;

        // The files as the cut left them, for the next round's store to roll
        // back; the check below rolls back a copy.
        const QString journal = notebook.dataFile() + QStringLiteral("-journal");
        const QString keptData = notebook.folder() + QStringLiteral("/kept.dat");
        const bool journalLeft = QFile::exists(journal);
        if (journalLeft && r.cut.damagedFiles.contains(notebook.dataFile()))
            r.withoutJournal = lookWithoutJournal(notebook);
        if (journalLeft && (!copyOver(notebook.dataFile(), keptData) || !copyOver(journal, keptData + "-journal"))) {
            r.failure = QStringLiteral("cannot keep the files of the cut");
            return r;
        }

        r.failure = check(notebook, stored, inFlight, &r.held, &r.landed);
        notebook.closeReader();
        // Only a journal the check rolled back (and so removed) is one to leave.
        m_rollbackLeft = journalLeft && !QFile::exists(journal) && rng() % 100 < 30;
        if (m_rollbackLeft && (!copyOver(keptData, notebook.dataFile()) || !copyOver(keptData + "-journal", journal)))
            r.failure = QStringLiteral("cannot put back the files of the cut");
        return r;
    }

    quint64 m_seed = 0;
    std::unique_ptr<RawKey> m_key;
    std::unique_ptr<PowerCutVfs> m_vfs;
    bool m_rollbackLeft = false;
};

MJJX_TEST(PowerCutTest)
#include "PowerCutTest.moc"
