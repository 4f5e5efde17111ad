#include "store/files/Compaction.h"
#include "store/notebook/NotebookKey.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kEntries = QStringLiteral("SELECT rowid, 分组, 标题, 内容 FROM 墨笺锦匣 ORDER BY rowid");

// Long entries, most of them deleted again: free space to reclaim.
void fillAndThin(TestNotebook& notebook)
{
    notebook.exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < 200; ++i)
        notebook.addEntry(1, QStringLiteral("标题%1").arg(i), QStringLiteral("很长的内容").repeated(200));
    notebook.exec(QStringLiteral("COMMIT"));
    notebook.exec(QStringLiteral("DELETE FROM 墨笺锦匣 WHERE id % 10 <> 0"));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

}  // namespace

// Which files a compaction rewrites, keeps and removes.
class CompactionFilesTest : public QObject {
    Q_OBJECT

private slots:
    // Through a symbolic link the link's target is compacted; the link stays a
    // link to it, and the work file, beside the target, is gone afterwards.
    void throughALinkTheTargetIsCompactedAndTheLinkKept()
    {
        TestNotebook notebook;
        fillAndThin(notebook);
        const QList<QStringList> entries = notebook.rows(kEntries);
        notebook.closeReader();
        QTemporaryDir elsewhere;
        const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("notes.sqlite"));
        QVERIFY(QFile::rename(notebook.dataFile(), target));
        QVERIFY(QFile::link(target, notebook.dataFile()));
        const qint64 sizeBefore = QFileInfo(target).size();
        const QString workFile = store::workFilePath(notebook.dataFile());

        store::compactDataFile(notebook.dataFile(), workFile, store::dataPassword());

        const QFileInfo link(notebook.dataFile());
        QVERIFY(link.isSymLink());
        QCOMPARE(link.symLinkTarget(), QFileInfo(target).absoluteFilePath());
        QVERIFY2(QFileInfo(target).size() < sizeBefore / 2,
                 qPrintable(QStringLiteral("%1 -> %2").arg(sizeBefore).arg(QFileInfo(target).size())));
        QCOMPARE(notebook.rows(kEntries), entries);
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"notes.sqlite"});
        QVERIFY(!QFileInfo::exists(workFile));
    }

    // What a killed compaction leaves (the work file, its journal, SQLite's
    // super-journal named after the data file) is removed by the next one;
    // other files beside the data file are not its to touch.
    void leftoversOfAKilledCompactionAreRemoved()
    {
        TestNotebook notebook;
        fillAndThin(notebook);
        notebook.closeReader();
        const QString workFile = store::workFilePath(notebook.dataFile());
        const QStringList leftovers{workFile, workFile + QStringLiteral("-journal"),
                                    notebook.dataFile() + QStringLiteral("-mj0A1B2C9D3")};
        const QStringList others{notebook.dataFile() + QStringLiteral("-mjnotes"),
                                 notebook.dataFile() + QStringLiteral("-mj0A1B2C9D3.bak"),
                                 notebook.folder() + QStringLiteral("/other.dat-mj0A1B2C9D3")};
        for (const QString& path : leftovers + others)
            writeFile(path, QByteArray(3000, 'x'));

        store::compactDataFile(notebook.dataFile(), workFile, store::dataPassword());

        for (const QString& path : leftovers)
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        for (const QString& path : others)
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        QCOMPARE(notebook.scalar(QStringLiteral("PRAGMA integrity_check")).toText(), QStringLiteral("ok"));
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣")).toInteger(), 20);
    }
};

MJJX_TEST(CompactionFilesTest)
#include "CompactionFilesTest.moc"
