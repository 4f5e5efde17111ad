/*
 * Checks PowerCutVfs and SimulatedDisk together by driving the VFS's open, delete and file methods
 * directly from short text scripts, with no database connection. Files keeps one block of file
 * memory for each name and turns each script step into a single VFS call. runs() and contentOf()
 * convert between bytes and a run notation, so that expected and actual contents compare as
 * strings. A single PowerCutVfs lives through the whole test case, and each test arms it, runs its
 * steps and calls restorePower() before reading the real files back.
 */
#include "PowerCutVfs.h"

#include "support/TestMain.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

Q_DECLARE_METATYPE(SimulatedDisk::Loss)

namespace {

// Contents written as runs: "A4096 B10" is 4096 × 'A' then 10 × 'B'; "" an
// empty file; "absent" no file.
QByteArray runs(const QString& text)
{
    QByteArray bytes;
    // Qt's toInt gives 0 for a count it cannot parse, so "absent" would yield no bytes; callers
    // test for it before calling this.
    for (const QString& run : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        bytes += QByteArray(run.mid(1).toInt(), run[0].toLatin1());
    return bytes;
}

QString contentOf(const QString& path)
{
    // Any file that cannot be opened for reading counts as absent, while an empty file gives "".
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("absent");
    // Back to runs, so that a failure shows what is there.
    const QByteArray bytes = file.readAll();
    QStringList out;
    // Example: 100 × 'A', then 50 × 'B', then 50 × 'A' gives "A100 B50 A50".
    for (qsizetype i = 0; i < bytes.size();) {
        qsizetype j = i;
        while (j < bytes.size() && bytes[j] == bytes[i])
            ++j;
        out << QStringLiteral("%1%2").arg(QLatin1Char(bytes[i])).arg(j - i);
        i = j;
    }
    return out.join(QLatin1Char(' '));
}

// The data file "db" and its journal "journal", opened through the default
// VFS, which is the power-cut VFS while it lives.
class Files {
public:
    // Captures the default VFS when constructed, so it must be built after initTestCase has
    // registered the power-cut one.
    explicit Files(const QString& folder) : m_folder(folder), m_vfs(sqlite3_vfs_find(nullptr)) {}
    ~Files()
    {
        for (auto& [name, file] : m_open)
            close(name);
    }

    QString path(const QString& name) const
    {
        // "db" maps to test.db, and any other name maps to test.db-journal.
        return m_folder + QStringLiteral("/test.db") + (name == QLatin1String("db") ? "" : "-journal");
    }

    // Runs one step of a script: "open db", "write db 4096 B4096", "sync db",
    // "truncate db 4096", "close journal", "delete journal", "delete journal flushing".
    int run(const QString& step)
    {
        const QStringList words = step.split(QLatin1Char(' '));
        const QString& verb = words[0];
        const QString& name = words[1];
        if (verb == QLatin1String("open")) {
            auto& memory = m_open[name];
            // Allocates in max_align_t units, rounded up by one element, so the block is aligned
            // and at least szOsFile bytes long; reopening a name replaces its previous block.
            memory.reset(new std::max_align_t[std::size_t(m_vfs->szOsFile) / sizeof(std::max_align_t) + 1]);
            const int kind = name == QLatin1String("db") ? SQLITE_OPEN_MAIN_DB : SQLITE_OPEN_MAIN_JOURNAL;
            int flags = 0;
            return m_vfs->xOpen(m_vfs, path(name).toUtf8().constData(), file(name),
                                kind | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &flags);
        }
        if (verb == QLatin1String("delete"))
            return m_vfs->xDelete(m_vfs, path(name).toUtf8().constData(), words.size() > 2);
        sqlite3_file* f = file(name);
        if (verb == QLatin1String("write")) {
            // The third word is the offset, and the remaining words are the contents in run
            // notation.
            const QByteArray bytes = runs(words.mid(3).join(QLatin1Char(' ')));
            return f->pMethods->xWrite(f, bytes.constData(), int(bytes.size()), words[2].toLongLong());
        }
        if (verb == QLatin1String("sync"))
            return f->pMethods->xSync(f, SQLITE_SYNC_FULL);
        if (verb == QLatin1String("truncate"))
            return f->pMethods->xTruncate(f, words[2].toLongLong());
        if (verb == QLatin1String("read")) {
            QByteArray bytes(16, '\0');
            // Reads 16 bytes at offset 0, so the file must already hold at least that much.
            return f->pMethods->xRead(f, bytes.data(), int(bytes.size()), 0);
        }
        if (verb == QLatin1String("close"))
            return close(name);
        return SQLITE_MISUSE;
    }

private:
    // Throws when the name was never opened.
    sqlite3_file* file(const QString& name) { return reinterpret_cast<sqlite3_file*>(m_open.at(name).get()); }

    int close(const QString& name)
    {
        sqlite3_file* f = file(name);
        const int rc = f->pMethods ? f->pMethods->xClose(f) : SQLITE_OK;
        // Cleared so that a second close, or the destructor, skips a file already closed.
        f->pMethods = nullptr;
        return rc;
    }

    QString m_folder;
    sqlite3_vfs* m_vfs;
    std::map<QString, std::unique_ptr<std::max_align_t[]>> m_open;
};

}  // namespace

// The power-cut VFS against its own model of a disk: what was synced
// survives the cut, what was not is lost, torn or kept as the cut decides,
// and a folder change stands only once the folder was flushed.
class PowerCutVfsTest : public QObject {
    Q_OBJECT

private slots:
    // One VFS for every test, registered as the default until cleanupTestCase.
    void initTestCase() { m_vfs = std::make_unique<PowerCutVfs>(); }
    void cleanupTestCase() { m_vfs.reset(); }

    void whatTheDiskHoldsAfterTheCut_data()
    {
        QTest::addColumn<QString>("before");  // the data file before the disk is watched
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<SimulatedDisk::Loss>("loss");
        QTest::addColumn<QString>("db");
        QTest::addColumn<QString>("journal");
        using L = SimulatedDisk::Loss;
        const QStringList syncThenMore{"open db", "write db 0 A4096", "sync db", "write db 4096 B4096",
                                       "write db 0 C10"};
        QTest::newRow("synced write kept, later ones lost") << "" << syncThenMore << L::Everything << "A4096"
                                                            << "absent";
        // Traced: A4096 at 0, then B4096 at 4096, then C10 at 0, which leaves C10 A4086 B4096.
        QTest::newRow("later ones kept") << "" << syncThenMore << L::Nothing << "C10 A4086 B4096" << "absent";
        const QStringList overwrite{"open db", "write db 100 B50"};
        QTest::newRow("a file there before keeps its content") << "A200" << overwrite << L::Everything << "A200"
                                                               << "absent";
        // The 50 bytes at offset 100 replace A100..A149, which leaves A100 B50 A50.
        QTest::newRow("or takes the overwrite") << "A200" << overwrite << L::Nothing << "A100 B50 A50" << "absent";
        const QStringList shrink{"open db", "truncate db 100"};
        QTest::newRow("truncation lost") << "A200" << shrink << L::Everything << "A200" << "absent";
        QTest::newRow("truncation kept") << "A200" << shrink << L::Nothing << "A100" << "absent";
        // The file is synced, but it was created after arming and no folder flush came, so the cut
        // removes it.
        QTest::newRow("a new data file needs its folder flushed")
            << "absent" << QStringList{"open db", "write db 0 A100", "sync db"} << L::Everything << "absent"
            << "absent";
        const QStringList newJournal{"open db", "open journal", "write journal 0 J512"};
        QTest::newRow("a new journal not synced vanishes") << "A100" << newJournal << L::Everything << "A100"
                                                           << "absent";
        // The data file existed before arming, so only the journal's folder entry matters; K512
        // was never synced, so only J512 remains.
        QTest::newRow("its first sync flushes its folder")
            << "A100" << newJournal + QStringList{"sync journal", "write journal 512 K512"} << L::Everything
            << "A100" << "J512";
        const QStringList deleted = newJournal + QStringList{"sync journal", "close journal", "delete journal"};
        // Everything is lost, so the journal's deletion, which was never flushed, is undone with
        // its synced contents.
        QTest::newRow("a deletion not flushed is undone") << "A100" << deleted << L::Everything << "A100" << "J512";
        QTest::newRow("or stands") << "A100" << deleted << L::Nothing << "A100" << "absent";
        QTest::newRow("a deletion flushing its folder stands")
            << "A100" << newJournal + QStringList{"sync journal", "close journal", "delete journal flushing"}
            << L::Everything << "A100" << "absent";
        // The new journal's first sync also flushes the earlier deletion; K512 is synced and the
        // later L8 is lost.
        QTest::newRow("the next journal's first sync flushes the deletion")
            << "A100"
            << deleted + QStringList{"open journal", "write journal 0 K512", "sync journal", "write journal 0 L8"}
            << L::Everything << "A100" << "K512";
        QTest::newRow("a sync keeps only its own file")
            << "A100" << newJournal + QStringList{"sync journal", "write db 0 B100"} << L::Everything << "A100"
            << "J512";
    }

    void whatTheDiskHoldsAfterTheCut()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, steps);
        QFETCH(SimulatedDisk::Loss, loss);
        QTemporaryDir folder;
        Files files(folder.path());
        // Written through QFile before arm(), so the model only learns of it when a step first
        // watches the file.
        if (before != QLatin1String("absent")) {
            QFile db(files.path("db"));
            QVERIFY(db.open(QIODevice::WriteOnly) && db.write(runs(before)) == runs(before).size());
        }
        // No count is given, so every step must succeed and the cut comes only at restorePower().
        m_vfs->arm();
        for (const QString& step : steps)
            QCOMPARE(files.run(step), SQLITE_OK);
        const SimulatedDisk::CutReport report = m_vfs->restorePower(loss, m_rng);
        // Any problem the model reports fails the row, with its text joined into the message.
        QVERIFY2(report.problems.isEmpty(), qPrintable(report.problems.join("; ")));
        QTEST(contentOf(files.path("db")), "db");
        QTEST(contentOf(files.path("journal")), "journal");
    }

    // A torn write leaves some of its bytes old and some new, at random
    // places; a random cut loses some writes, keeps some and tears some.
    void unsyncedWritesAreTornAtRandom_data()
    {
        QTest::addColumn<SimulatedDisk::Loss>("loss");
        QTest::newRow("torn") << SimulatedDisk::Loss::Torn;
        QTest::newRow("random") << SimulatedDisk::Loss::Random;
    }

    void unsyncedWritesAreTornAtRandom()
    {
        QFETCH(SimulatedDisk::Loss, loss);
        QTemporaryDir folder;
        Files files(folder.path());
        static const QRegularExpression oldOrNew(QStringLiteral("^([AB]\\d+ ?)+$"));
        QSet<QString> outcomes;
        // Forty cuts, each on a freshly written file, drawing on the shared generator.
        for (int cut = 0; cut < 40; ++cut) {
            QFile db(files.path("db"));
            // Resets the file to all 'A' through QFile before arming, so each round starts from
            // the same old contents.
            QVERIFY(db.open(QIODevice::WriteOnly) && db.write(runs("A16384")) == 16384);
            db.close();
            m_vfs->arm();
            for (const char* step : {"open db", "write db 0 B16384", "close db"})
                QCOMPARE(files.run(step), SQLITE_OK);
            m_vfs->restorePower(loss, m_rng);
            const QString content = contentOf(files.path("db"));
            // Each byte must be either old or new, and the length must stay at 16384.
            QVERIFY2(oldOrNew.match(content).hasMatch() && runs(content).size() == 16384, qPrintable(content));
            const bool lost = content == QLatin1String("A16384"), kept = content == QLatin1String("B16384");
            outcomes << (lost ? "lost" : kept ? "kept" : content);
        }
        if (loss == SimulatedDisk::Loss::Torn) {
            // A torn write is never wholly lost or wholly kept, and more than 20 of the 40 rounds
            // must differ from one another.
            QVERIFY(!outcomes.contains("lost") && !outcomes.contains("kept"));
            QVERIFY2(outcomes.size() > 20, "the tears fall at random places");
        } else {
            // A random cut must sometimes lose the write, sometimes keep it, and at least once do
            // something else.
            QVERIFY(outcomes.contains("lost") && outcomes.contains("kept") && outcomes.size() > 2);
        }
    }

    // The write under way at the cut reaches the cache and fails; after it
    // nothing more reaches the files and nothing is read.
    void afterTheCutEveryInputAndOutputFails()
    {
        QTemporaryDir folder;
        Files files(folder.path());
        // Count: write 1, sync 2, and the next write is 3, the one that sets the cut.
        m_vfs->arm(3);
        QCOMPARE(files.run("open db"), SQLITE_OK);
        QCOMPARE(files.run("write db 0 A100"), SQLITE_OK);
        QCOMPARE(files.run("sync db"), SQLITE_OK);
        QVERIFY(!m_vfs->isCut());
        // Half made: this write reaches the real file but fails.
        QCOMPARE(files.run("write db 100 B100"), SQLITE_IOERR_WRITE);
        QVERIFY(m_vfs->isCut());
        QCOMPARE(files.run("write db 200 C100"), SQLITE_IOERR_WRITE);
        QCOMPARE(files.run("sync db"), SQLITE_IOERR_FSYNC);
        QCOMPARE(files.run("truncate db 10"), SQLITE_IOERR_TRUNCATE);
        QCOMPARE(files.run("read db"), SQLITE_IOERR_READ);
        QCOMPARE(files.run("open journal"), SQLITE_CANTOPEN);
        QCOMPARE(files.run("delete db"), SQLITE_IOERR_DELETE);
        // None of the failed calls after the cut is counted.
        QCOMPARE(m_vfs->changes(), 3);
        // The real file shows the cut write, because only the sync is kept from the real disk.
        QCOMPARE(contentOf(files.path("db")), QStringLiteral("A100 B100"));
        QCOMPARE(files.run("close db"), SQLITE_OK);
        m_vfs->restorePower(SimulatedDisk::Loss::Everything, m_rng);
        // The file was created after arming and its folder was never flushed, so losing everything
        // removes it.
        QCOMPARE(contentOf(files.path("db")), QStringLiteral("absent"));

        // The power is back: the files are written and read again.
        QCOMPARE(files.run("open db"), SQLITE_OK);
        // Disarmed now, each step passes through to the real files.
        QCOMPARE(files.run("write db 0 D100"), SQLITE_OK);
        QCOMPARE(files.run("read db"), SQLITE_OK);
        QCOMPARE(files.run("close db"), SQLITE_OK);
        QCOMPARE(contentOf(files.path("db")), QStringLiteral("D100"));
    }

    // Cut during a sync, nothing of it is durable; during a deletion that
    // flushes its folder, the file is gone but may come back.
    void theChangeUnderWayAtTheCutIsHalfMade_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("journal");
        const QStringList journal{"open db", "open journal", "write journal 0 J512", "sync journal",
                                  "write journal 0 K8"};
        // Four changes, so the cut falls on the final sync; J512 from the first sync stands and K8
        // is lost.
        QTest::newRow("sync") << journal + QStringList{"sync journal"} << "J512";
        // Five changes, so the cut falls on the deletion; the sync before it made K8 over J512
        // durable, and the cut deletion's folder is never flushed, so the file comes back.
        QTest::newRow("deletion") << journal + QStringList{"sync journal", "close journal", "delete journal flushing"}
                                  << "K8 J504";
    }

    void theChangeUnderWayAtTheCutIsHalfMade()
    {
        QFETCH(QStringList, steps);
        QTemporaryDir folder;
        Files files(folder.path());
        // The power goes off during the last step: the changes are all steps but openings and closings.
        static const QRegularExpression change(QStringLiteral("^(write|sync|truncate|delete) "));
        // Openings and closings are never counted, so the number of changes in the script puts the
        // cut on its last step.
        m_vfs->arm(int(steps.filter(change).size()));
        for (const QString& step : steps.mid(0, steps.size() - 1))
            QCOMPARE(files.run(step), SQLITE_OK);
        QVERIFY(files.run(steps.last()) != SQLITE_OK);
        m_vfs->restorePower(SimulatedDisk::Loss::Everything, m_rng);
        QTEST(contentOf(files.path("journal")), "journal");
    }

private:
    std::unique_ptr<PowerCutVfs> m_vfs;
    // A fixed seed, so every run draws the same random outcomes.
    std::mt19937_64 m_rng{20240611};
};

MJJX_TEST(PowerCutVfsTest)
#include "PowerCutVfsTest.moc"
