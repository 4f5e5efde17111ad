#include "Peer.h"

#include "store/files/Compaction.h"
#include "store/notebook/NotebookKey.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QSet>
#include <QTest>

// Another tool, which does not mark its use of the data file, stores a new
// entry every millisecond or so while the file is compacted again and again.
// Every write it was told was stored is in the file afterwards; a write that
// would have gone into the replaced file fails (and is not in the file),
// never lost after it was confirmed.
class HammeredCompactionTest : public QObject {
    Q_OBJECT

private slots:
    void noConfirmedWriteIsLostToACompaction()
    {
        constexpr int kCompactions = 6;
        TestNotebook notebook;
        notebook.closeReader();
        Peer hammer({QStringLiteral("hammer"), notebook.dataFile()});
        QSet<QString> confirmed, failed;
        QStringList failures;
        // Reads what the hammer reported until `enough` holds.
        auto follow = [&](const std::function<bool()>& enough) {
            while (!enough()) {
                const std::optional<QString> line = hammer.readLine();
                if (!line)
                    return false;
                const QString id = QStringLiteral("h") + line->section(QLatin1Char(' '), 1, 1);
                if (line->startsWith(QLatin1String("C ")))
                    confirmed << id;
                else if (line->startsWith(QLatin1String("F "))) {
                    failed << id;
                    failures << *line;
                }
            }
            return true;
        };

        for (int i = 0; i < kCompactions; ++i) {
            const qsizetype before = confirmed.size();
            QVERIFY2(follow([&] { return confirmed.size() >= before + 20; }), qPrintable(hammer.errors()));
            store::compactDataFile(notebook.dataFile(), store::workFilePath(notebook.dataFile()),
                                   store::dataPassword());
        }
        const qsizetype before = confirmed.size();
        QVERIFY2(follow([&] { return confirmed.size() >= before + 20; }), qPrintable(hammer.errors()));
        hammer.endInput();
        follow([] { return false; });  // to the end of its report
        QCOMPARE(hammer.wait(), 0);

        QSet<QString> stored;
        for (const QStringList& row : notebook.rows(QStringLiteral("SELECT 标题 FROM 墨笺锦匣 WHERE 标题 LIKE 'h%'")))
            stored << row[0];
        QSet<QString> lost = confirmed - stored;
        QVERIFY2(lost.isEmpty(), qPrintable(QStringList(lost.values()).join(QLatin1Char(' '))));
        const QSet<QString> failedButStored = failed & stored;
        QVERIFY2(failedButStored.isEmpty(), qPrintable(QStringList(failedButStored.values()).join(QLatin1Char(' '))));
        QCOMPARE(notebook.scalar(QStringLiteral("PRAGMA integrity_check")).toText(), QStringLiteral("ok"));
        qInfo("%lld writes confirmed and found, %lld refused during %d compactions: %s", qlonglong(confirmed.size()),
              qlonglong(failed.size()), kCompactions, qPrintable(failures.join(QStringLiteral("; "))));
    }
};

MJJX_TEST(HammeredCompactionTest)
#include "HammeredCompactionTest.moc"
