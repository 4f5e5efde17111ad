/*
 * Checks the way between a notebook and plain files: safe file stems made from titles, TakenNames
 * numbering, exporting each group into a folder of its own, importing text files as entries, and
 * decoding file bytes into text. Export and import cases build a fresh ConnectedNotebook with the
 * groups in kGroups and write into or read from a QTemporaryDir. They then compare what lands on
 * disk, or in 墨笺锦匣 through the notebook's second connection. Several cases cover work that cannot
 * finish: a file the disk refuses, a stop asked for by the progress callback, and one file the
 * import cannot take. In each, the files or rows are compared afterwards to show what was kept.
 */
#include "StoreFixture.h"

#include "store/engine/DataError.h"
#include "store/files/FileNames.h"
#include "store/files/NotebookExport.h"
#include "store/files/NotebookImport.h"
#include "store/files/TextFiles.h"
#include "support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>

#include <sys/resource.h>

namespace {

// Entries of the groups 全部 (0), 源 (1) and 空 (2); the settings row is not used.
const QList<QPair<int, QString>> kGroups{
    {0, QStringLiteral("全部")}, {1, QStringLiteral("源")}, {2, QStringLiteral("空")}};

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // A missing or unreadable path gives empty bytes, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY and QCOMPARE return from this helper only. The failure is still recorded, but the
    // calling case goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every file under `folder`, as "sub/name" → its bytes.
QMap<QString, QByteArray> filesUnder(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Hidden files are included. Folders themselves do not appear, only the files in them, keyed
    // by their path relative to folder with '/' between the parts.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), bytesOf(path));
    }
    return files;
}

QStringList filesIn(const QString& folder)
{
    QStringList paths;
    // Only plain files directly in folder, sorted by name; the caller passes these paths to the
    // import as they are.
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        paths << folder + QLatin1Char('/') + name;
    return paths;
}

// The entries of a group as title → text, read through the second connection.
QMap<QString, QByteArray> entriesOf(TestNotebook& notebook, int group)
{
    QMap<QString, QByteArray> entries;
    // ?1 is bound to the group. Titles are the keys, so two entries sharing a title would collapse
    // into one, and the caller's size check would fail.
    for (const QStringList& row : notebook.rows(QStringLiteral("SELECT 标题, 内容 FROM 墨笺锦匣 WHERE 分组 = ?1"), {group}))
        entries.insert(row[0], row[1].toUtf8());
    return entries;
}

// Every byte but NUL, and then some: a text that looks like a binary file but is valid UTF-8.
QString binaryLooking()
{
    QByteArray bytes;
    // Bytes 1 to 127 are each a valid one-byte UTF-8 character. The three characters added after
    // them take two, three and four bytes.
    for (int b = 1; b < 0x80; ++b)
        bytes += char(b);
    return QString::fromUtf8(bytes) + QStringLiteral("\u00FF\uFFFD\U0001F600");
}

}  // namespace

// The notebook out as plain files and plain files in as entries.
class PlainFilesTest : public QObject {
    Q_OBJECT

private slots:
    void safeNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("stem");
        QTest::newRow("plain") << QStringLiteral("周报 2024") << QStringLiteral("周报 2024");
        // Each character that some file system refuses becomes its full-width form.
        QTest::newRow("every character no file system takes")
            << QStringLiteral("a/b\\c:d*e?f\"g<h>i|j") << QStringLiteral("a／b＼c：d＊e？f＂g＜h＞i｜j");
        // Tab, newline, U+0001, DEL and U+0085 each become one '_'.
        QTest::newRow("control characters") << QStringLiteral("a\tb\nc\x01\x7F\u0085") << QStringLiteral("a_b_c___");
        // Blanks and dots at either edge are dropped, also when they are mixed.
        QTest::newRow("edge dots and blanks") << QStringLiteral(" .隐藏. ") << QStringLiteral("隐藏");
        // A stem that ends up empty becomes 无标题.
        QTest::newRow("only dots") << QStringLiteral("..") << QStringLiteral("无标题");
        QTest::newRow("empty") << QString() << QStringLiteral("无标题");
        QTest::newRow("reserved") << QStringLiteral("CON") << QStringLiteral("CON_");
        // The '_' goes right after the reserved word. This holds in any letter case and also
        // before an extension, while a longer word such as CONSOLE is left as it is.
        QTest::newRow("reserved in small letters, before a dot") << QStringLiteral("nul.log") << QStringLiteral("nul_.log");
        QTest::newRow("reserved with a number") << QStringLiteral("com7") << QStringLiteral("com7_");
        QTest::newRow("not reserved") << QStringLiteral("CONSOLE") << QStringLiteral("CONSOLE");
        // U+957F takes three bytes in UTF-8. 66 of them make 198 bytes, and a 67th would make 201,
        // over the 200-byte limit.
        QTest::newRow("long Chinese cut at 200 bytes") << QString(300, QChar(0x957F)) << QString(66, QChar(0x957F));
        // Each emoji takes four bytes. 'a' plus 49 of them is 197 bytes, and a 50th would make
        // 201, so the cut falls between characters.
        QTest::newRow("four-byte characters never split")
            << QStringLiteral("a") + QString(100, QChar(0)).replace(QChar(0), QStringLiteral("\U0001F600"))
            << QStringLiteral("a") + QString(49, QChar(0)).replace(QChar(0), QStringLiteral("\U0001F600"));
        // Cut at 200 bytes, the title keeps 199 x's and the blank. The blank now ends the stem and
        // is dropped like any edge blank.
        QTest::newRow("a cut that ends on a blank") << QString(199, QLatin1Char('x')) + QStringLiteral(" yz")
                                                    << QString(199, QLatin1Char('x'));
    }
    void safeNames()
    {
        QFETCH(QString, title);
        QFETCH(QString, stem);
        const QString safe = store::filenames::safeStem(title);
        QCOMPARE(safe, stem);
        // Whatever the title, the stem stays within kMaxStemBytes counted in UTF-8.
        QVERIFY(safe.toUtf8().size() <= store::filenames::kMaxStemBytes);
    }

    // Texts come back byte for byte, always. A title comes back exactly where
    // it needed no change as a name (and was not taken already in its
    // group); otherwise as its safe name, numbered where it met a taken one.
    void roundTripKeepsTextsAndSafeTitles()
    {
        struct Case {
            std::optional<QString> title;  // none: a null title
            QString text;
            QString titleBack;
        };
        const QString longTitle(300, QChar(0x957F));
        // titleBack is the entry's title after import, which is the exported file name without
        // .txt. The second 周报 meets a taken name and becomes 周报 (2). The title 周报 (2) then meets
        // that name and becomes 周报 (2) (2). readme meets README because names compare without
        // letter case. The null title meets the empty title's 无标题.
        const QList<Case> cases{
            {QStringLiteral("周报"), QStringLiteral("本周完成了报表"), QStringLiteral("周报")},
            {QStringLiteral("周报"), QStringLiteral("同名的第二条"), QStringLiteral("周报 (2)")},
            {QStringLiteral("周报 (2)"), QStringLiteral("名字像编号"), QStringLiteral("周报 (2) (2)")},
            {QStringLiteral("README"), QStringLiteral("upper"), QStringLiteral("README")},
            {QStringLiteral("readme"), QStringLiteral("lower"), QStringLiteral("readme (2)")},
            {QStringLiteral("a/b\\c:d*e?f\"g<h>i|j"), QStringLiteral("unsafe"),
             QStringLiteral("a／b＼c：d＊e？f＂g＜h＞i｜j")},
            {QStringLiteral("制表\t符"), QStringLiteral("control"), QStringLiteral("制表_符")},
            {QStringLiteral(" .点. "), QStringLiteral("dots"), QStringLiteral("点")},
            {QString(), QStringLiteral("empty title"), QStringLiteral("无标题")},
            {std::nullopt, QStringLiteral("null title"), QStringLiteral("无标题 (2)")},
            {QStringLiteral("CON"), QStringLiteral("device"), QStringLiteral("CON_")},
            {longTitle, QStringLiteral("long title"), QString(66, QChar(0x957F))},
            {QStringLiteral("Ελληνικά русский 中文 العربية"), QStringLiteral("mixed"),
             QStringLiteral("Ελληνικά русский 中文 العربية")},
            {QStringLiteral("version 1.2"), QStringLiteral("a dot inside"), QStringLiteral("version 1.2")},
            {QStringLiteral("回车换行"), QStringLiteral("第一行\r\n第二行\r\n"), QStringLiteral("回车换行")},
            {QStringLiteral("空内容"), QString(), QStringLiteral("空内容")},
            {QStringLiteral("像二进制"), binaryLooking(), QStringLiteral("像二进制")},
            {QStringLiteral("字节顺序标记"), QStringLiteral("\uFEFF以标记开头"), QStringLiteral("字节顺序标记")},
            {QStringLiteral("长文"), QString(300000, QChar(0x6587)) + QStringLiteral("\n"), QStringLiteral("长文")},
        };

        ConnectedNotebook notebook;
        notebook.setGroups(kGroups);
        for (const Case& c : cases) {
            // Every case goes into group 1 (源). A disengaged title is stored as a null Value,
            // unlike the empty QString in the case before it.
            notebook.addRow(1, 0, c.title ? store::Value(*c.title) : store::Value(), store::Value(c.text));
        }
        const QTemporaryDir out;
        QCOMPARE(store::exportNotebook(notebook.connection, out.path()).entries, qint64(cases.size()));
        // 全部 has no folder; the empty group has one.
        QCOMPARE(QDir(out.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("源"), QStringLiteral("空")}));

        // The files of 源 come back into group 2 (空), which was empty, so entriesOf reads only the
        // imported entries.
        const store::ImportSummary imported =
            store::importTextFiles(notebook.connection, 2, filesIn(out.filePath(QStringLiteral("源"))));
        QCOMPARE(imported.entries, qint64(cases.size()));

        const QMap<QString, QByteArray> back = entriesOf(notebook, 2);
        QCOMPARE(back.size(), cases.size());
        for (const Case& c : cases) {
            QVERIFY2(back.contains(c.titleBack), qPrintable(QStringLiteral("no entry titled %1").arg(c.titleBack)));
            // Comparing as hex makes a lost byte order mark, CR LF pair or invisible character
            // show plainly in the failure message.
            QCOMPARE(back.value(c.titleBack).toHex(), c.text.toUtf8().toHex());
        }
    }

    void exportNeverOverwrites()
    {
        ConnectedNotebook notebook;
        notebook.setGroups(kGroups);
        notebook.addEntry(1, QStringLiteral("周报"), QStringLiteral("新的"));
        notebook.addEntry(7, QStringLiteral("孤儿"), QStringLiteral("没有分组"));
        const QTemporaryDir out;
        // Two things stand in the way: a folder 源 that already holds 周报.txt, and a plain file
        // named 未分组.
        QVERIFY(QDir(out.path()).mkdir(QStringLiteral("源")));
        writeFile(out.filePath(QStringLiteral("源/周报.txt")), "old");
        writeFile(out.filePath(QStringLiteral("未分组")), "a file where a folder would go");

        // Neither is touched. Group 1 goes to "源 (2)", and the entry of group 7, which has no
        // group row, goes to "未分组 (2)".
        store::exportNotebook(notebook.connection, out.path());
        const QMap<QString, QByteArray> first = filesUnder(out.path());
        QCOMPARE(first.value(QStringLiteral("源/周报.txt")), QByteArray("old"));
        QCOMPARE(first.value(QStringLiteral("源 (2)/周报.txt")), QByteArray("新的"));
        QCOMPARE(first.value(QStringLiteral("未分组")), QByteArray("a file where a folder would go"));
        QCOMPARE(first.value(QStringLiteral("未分组 (2)/孤儿.txt")), QByteArray("没有分组"));

        // Again into the same folder: everything there stays as it was.
        store::exportNotebook(notebook.connection, out.path());
        const QMap<QString, QByteArray> second = filesUnder(out.path());
        for (auto it = first.begin(); it != first.end(); ++it)
            QCOMPARE(second.value(it.key()), it.value());
        // "源 (2)" is now taken as well, so the second run writes group 1 into "源 (3)".
        QCOMPARE(second.value(QStringLiteral("源 (3)/周报.txt")), QByteArray("新的"));
    }

    // Stopped while the files are written: the files there are the ones it
    // counted, and the rest are not written. The notebook holds many more
    // entries than the export reads ahead of the writing, so that the stop
    // comes well before the end.
    void exportStopsWhenAsked()
    {
        constexpr int kEntries = 14000;
        ConnectedNotebook notebook;
        notebook.setGroups(kGroups);
        // One statement inserts 14000 entries into group 1, titled 条目1 to 条目14000, through a
        // recursive CTE.
        notebook.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                                     "INSERT INTO 墨笺锦匣 (分组, 筛选, 标题, 内容) SELECT 1, 0, '条目' || i, '' FROM n"),
                      {kEntries});
        const QTemporaryDir out;
        // The callback returns false once done reaches 40, and the summary then reports the stop.
        const store::ExportSummary summary =
            store::exportNotebook(notebook.connection, out.path(), [](qint64 done, qint64) { return done < 40; });
        QVERIFY(summary.stopped);
        // The files on disk equal the count in the summary, so no file is written without being
        // counted.
        QCOMPARE(filesUnder(out.path()).size(), summary.entries);
        QVERIFY(summary.entries >= 40);
        QVERIFY(summary.entries < kEntries);
    }

    // A file the disk does not take whole is removed again, and the error
    // names it; the files written before it stay.
    void aFailedWriteLeavesNoPartOfTheFile()
    {
        ConnectedNotebook notebook;
        notebook.setGroups(kGroups);
        notebook.addEntry(1, QStringLiteral("小"), QStringLiteral("small"));
        // At 256 KB this text is four times the limit, so only its write can fail, while the small
        // entry written first fits.
        notebook.addEntry(1, QStringLiteral("大"), QString(256 * 1024, QLatin1Char('x')));
        const QTemporaryDir out;

        // Files may grow to 64 KB; a write beyond fails (EFBIG), as on a full disk.
        rlimit unlimited{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &unlimited) == 0);
        // setrlimit needs the soft limit at or below the hard one, so a hard limit under 64 KB
        // cannot carry this case.
        if (unlimited.rlim_max != RLIM_INFINITY && unlimited.rlim_max < 64 * 1024)
            QSKIP("the file size limit of this process is too low already");
        // When a write passes the limit, SIGXFSZ would end the process; with the signal ignored,
        // the write fails with EFBIG instead.
        const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited{64 * 1024, unlimited.rlim_max};
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limited) == 0);
        // The limit and the signal handler are put back when restore leaves scope, also when a
        // QVERIFY returns early.
        const auto restore = qScopeGuard([&] {
            ::setrlimit(RLIMIT_FSIZE, &unlimited);
            std::signal(SIGXFSZ, signalBefore);
        });

        QString message;
        try {
            store::exportNotebook(notebook.connection, out.path());
        } catch (const store::DataError& error) {
            message = error.message();
        }
        QVERIFY2(message.contains(QStringLiteral("源/大.txt")), qPrintable(message));
        // Only the small file remains, whole, and nothing of 大.txt is left on disk.
        QCOMPARE(filesUnder(out.path()), (QMap<QString, QByteArray>{{QStringLiteral("源/小.txt"), "small"}}));
    }

    // A name met many times takes the next number free, also where the
    // folder held numbered names already, in any letter case.
    void numbersSkipTakenNames()
    {
        store::filenames::TakenNames taken;
        taken.add(QStringLiteral("周报.txt"));
        taken.add(QStringLiteral("周报 (3).txt"));
        taken.add(QStringLiteral("Plan (2).TXT"));
        // 周报.txt is taken, so the first 周报 gets (2). (3) is taken as well, so the next gets (4)
        // and the one after gets (5). plan.txt is free. PLAN then meets plan.txt and Plan (2).TXT,
        // so it gets (3), and Plan gets (4).
        const QList<QPair<QString, QString>> takes{
            {QStringLiteral("周报"), QStringLiteral("周报 (2).txt")},
            {QStringLiteral("周报"), QStringLiteral("周报 (4).txt")},
            {QStringLiteral("周报 (2)"), QStringLiteral("周报 (2) (2).txt")},
            {QStringLiteral("周报"), QStringLiteral("周报 (5).txt")},
            {QStringLiteral("plan"), QStringLiteral("plan.txt")},
            {QStringLiteral("PLAN"), QStringLiteral("PLAN (3).txt")},
            {QStringLiteral("Plan"), QStringLiteral("Plan (4).txt")},
        };
        for (const auto& [stem, name] : takes)
            QCOMPARE(taken.take(stem, QStringLiteral(".txt")), name);
        // The same stem with another ending is a name of its own.
        QCOMPARE(taken.take(QStringLiteral("周报"), QString()), QStringLiteral("周报"));
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");  // null: no text
        const QString chinese = QStringLiteral("中文 text €");
        QStringEncoder gb("GB18030");
        QTest::newRow("UTF-8") << chinese.toUtf8() << chinese;
        // A byte order mark is removed from the text.
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + chinese.toUtf8() << chinese;
        QStringEncoder le(QStringConverter::Utf16LE), be(QStringConverter::Utf16BE);
        QTest::newRow("UTF-16LE with BOM") << QByteArray("\xFF\xFE") + QByteArray(le(chinese)) << chinese;
        QTest::newRow("UTF-16BE with BOM") << QByteArray("\xFE\xFF") + QByteArray(be(chinese)) << chinese;
        // Bytes without a mark that are not valid UTF-8 are read as GB18030 here.
        QTest::newRow("GB18030") << QByteArray(gb(chinese)) << chinese;
        // Empty bytes give an empty, not null, text, so an empty file counts as text.
        QTest::newRow("empty") << QByteArray() << QString(QLatin1String(""));
        // One NUL byte means no text, even with readable characters around it.
        QTest::newRow("a NUL") << QByteArray("text\0more", 9) << QString();
        QTest::newRow("neither UTF-8 nor GB18030") << QByteArray("\x81\x20\xFF\xFF") << QString();
        // Without a mark, UTF-16 is not recognised; its ASCII letters bring zero bytes.
        QTest::newRow("UTF-16 without BOM") << QByteArray(le(chinese)) << QString();
    }
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const std::optional<QString> decoded = store::decodeText(bytes);
        // has_value is compared with !isNull, so an empty decoded text still counts as found.
        QCOMPARE(decoded.has_value(), !text.isNull());
        if (decoded)
            QCOMPARE(*decoded, text);
    }

    // One file that cannot be taken refuses them all, and its name is said.
    void refusedImportAddsNothing_data()
    {
        QTest::addColumn<QString>("bad");
        QTest::newRow("not text") << QStringLiteral("图片.png");
        QTest::newRow("too large") << QStringLiteral("巨大.txt");
        QTest::newRow("missing") << QStringLiteral("不存在.txt");
        QTest::newRow("a folder") << QStringLiteral("文件夹.txt");
    }
    void refusedImportAddsNothing()
    {
        QFETCH(QString, bad);
        ConnectedNotebook notebook;
        notebook.setGroups(kGroups);
        const QTemporaryDir in;
        writeFile(in.filePath(QStringLiteral("好.txt")), "good");
        // Sixteen bytes with NULs among them, so decodeText finds no text in them.
        writeFile(in.filePath(QStringLiteral("图片.png")), QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
        {
            QFile huge(in.filePath(QStringLiteral("巨大.txt")));
            QVERIFY(huge.open(QIODevice::WriteOnly));
            // The file is one byte over kLargestTextFile.
            QVERIFY(huge.resize(store::kLargestTextFile + 1));  // sparse: costs no disk
        }
        // A folder with a text file's name.
        QVERIFY(QDir(in.path()).mkdir(QStringLiteral("文件夹.txt")));
        writeFile(in.filePath(QStringLiteral("也好.md")), "also good");
        const qint64 before = notebook.count(kEntriesTable);

        // The bad file sits between two good ones. The first good file has been read by the time
        // the bad one is refused, and the count afterwards shows it was not kept.
        const QStringList paths{in.filePath(QStringLiteral("好.txt")), in.filePath(bad),
                                in.filePath(QStringLiteral("也好.md"))};
        try {
            store::importTextFiles(notebook.connection, 1, paths);
            QFAIL("the import was not refused");
        } catch (const store::DataError& error) {
            // The message holds the full path of the refused file.
            QVERIFY2(error.message().contains(in.filePath(bad)), qPrintable(error.message()));
        }
        QCOMPARE(notebook.count(kEntriesTable), before);
    }

    // Stopped during the writing, the import takes back what it wrote.
    void aStoppedImportAddsNothing()
    {
        ConnectedNotebook notebook;
        notebook.setGroups(kGroups);
        const QTemporaryDir in;
        QStringList paths;
        for (int i = 0; i < 6; ++i) {
            paths << in.filePath(QStringLiteral("第%1.txt").arg(i));
            writeFile(paths.constLast(), "text");
        }
        const qint64 before = notebook.count(kEntriesTable);
        // Six steps of checking, then the writing: stop at its fourth file.
        const store::ImportSummary summary = store::importTextFiles(
            notebook.connection, 1, paths, [](qint64 done, qint64 total) { return !(total == 12 && done == 10); });
        QVERIFY(summary.stopped);
        // Four files were written before the stop, yet entries is 0 and the table count is
        // unchanged.
        QCOMPARE(summary.entries, qint64(0));
        QCOMPARE(notebook.count(kEntriesTable), before);
    }

    void importTitlesAndGroup()
    {
        ConnectedNotebook notebook;
        notebook.setGroups(kGroups);
        const QTemporaryDir in;
        writeFile(in.filePath(QStringLiteral("周报.md")), "# 周报\n");
        writeFile(in.filePath(QStringLiteral("v1.2.txt")), "dots");
        writeFile(in.filePath(QStringLiteral("没有扩展名")), "plain");
        const store::ImportSummary summary = store::importTextFiles(
            notebook.connection, 2,
            {in.filePath(QStringLiteral("周报.md")), in.filePath(QStringLiteral("v1.2.txt")),
             in.filePath(QStringLiteral("没有扩展名"))});
        QCOMPARE(summary.entries, qint64(3));
        // firstRowId is the rowid of the first new entry. Read from there in rowid order, the rows
        // keep the files' order and the given group. The title is the name without its last
        // extension: v1.2.txt gives v1.2, and a name with no extension stays whole. The content is
        // the file's text, and 筛选 is 0.
        QCOMPARE(notebook.rows(QStringLiteral("SELECT 分组, 标题, 内容, 筛选 FROM 墨笺锦匣 WHERE rowid >= ?1 ORDER BY rowid"),
                               {summary.firstRowId}),
                 (QList<QStringList>{{QStringLiteral("2"), QStringLiteral("周报"), QStringLiteral("# 周报\n"), QStringLiteral("0")},
                                     {QStringLiteral("2"), QStringLiteral("v1.2"), QStringLiteral("dots"), QStringLiteral("0")},
                                     {QStringLiteral("2"), QStringLiteral("没有扩展名"), QStringLiteral("plain"), QStringLiteral("0")}}));
    }
};

MJJX_TEST(PlainFilesTest)
#include "PlainFilesTest.moc"
