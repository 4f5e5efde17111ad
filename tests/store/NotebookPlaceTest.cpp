/*
 * Checks where the program finds or makes its notebook file. store::userDataFolder follows
 * XDG_DATA_HOME only when it is absolute and otherwise falls back to HOME/.local/share. A data
 * file beside the program is chosen over the user's. store::notebookFor makes the user's keyed
 * notebook on first use, with owner-only modes and default rows. Each case runs in a fresh
 * temporary folder, and EnvironmentVariable guards point HOME and XDG_DATA_HOME into it, then put
 * the old values back in cleanup. contentOf lists a folder before and after a call, so a failed
 * make can be shown to leave nothing behind.
 */
#include "store/engine/DataError.h"
#include "store/notebook/NotebookKey.h"
#include "store/files/NotebookPlace.h"
#include "store/notebook/PasswordDigest.h"
#include "store/engine/Sqlite.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace {

// A variable of the environment set for one test and put back afterwards.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* name) : m_name(name)
    {
        // The guard records whether the variable was set, and its bytes if so, so the destructor
        // can tell an unset variable from one set to empty.
        if (qEnvironmentVariableIsSet(name))
            m_saved = qgetenv(name);
    }
    ~EnvironmentVariable()
    {
        // This runs when the owning optional is reset: it writes back the saved bytes or removes
        // the variable again.
        if (m_saved)
            qputenv(m_name, *m_saved);
        else
            qunsetenv(m_name);
    }
    void set(const QString& value) { qputenv(m_name, QFile::encodeName(value)); }
    void unset() { qunsetenv(m_name); }

private:
    // Only the pointer is kept, so the text it points to must outlive the guard; every use here
    // passes a string literal.
    const char* m_name;
    std::optional<QByteArray> m_saved;
};

// Permission bits as the system keeps them, in octal: "700".
QString mode(const QString& path)
{
    struct stat status {};
    // lstat reports a symbolic link's own mode rather than its target's. "none" marks a path that
    // does not exist.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("none");
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type, so a
    // folder made 0700 reads "700".
    return QString::number(status.st_mode & 07777, 8);
}

// The folder's content, names with modes, for "nothing changed".
QStringList contentOf(const QString& folder)
{
    QStringList found;
    const QDir dir(folder);
    // Hidden entries are listed too, sorted by name so that two listings compare equal. Folders
    // are walked all the way down, and their entries are prefixed with "folder/".
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        found << info.fileName() + QLatin1Char(' ') + mode(info.filePath());
        if (info.isDir())
            for (const QString& inner : contentOf(info.filePath()))
                found << info.fileName() + QLatin1Char('/') + inner;
    }
    return found;
}

// Every row of a query on the data file, its columns joined by "|".
QStringList rowsOf(const QString& dataFile, const QString& sql)
{
    // The file is opened with the key the program uses. It is closed by the deleter when the
    // function returns, including when a step throws.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(store::sqlite::openKeyed(dataFile, store::dataPassword()),
                                                         sqlite3_close);
    // statement is declared after db, so it is destroyed first, while the connection is still
    // open.
    store::sqlite::Statement statement(db.get(), sql);
    QStringList rows;
    while (statement.step()) {
        QStringList row;
        for (int c = 0; c < statement.columnCount(); ++c)
            row << statement.column(c).toText();
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace

// Which notebook a start opens, and the user's own made at the first start.
class NotebookPlaceTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Each case gets a new temporary folder. HOME moves into it at once; XDG_DATA_HOME is only
        // saved here, and each case sets or unsets it itself.
        QVERIFY(m_dir.emplace().isValid());
        m_home.emplace("HOME");
        m_dataHome.emplace("XDG_DATA_HOME");
        m_home->set(path("home"));
        // home, data and programs exist at the start of every case, and the rows of the failing
        // case build on them.
        QVERIFY(QDir().mkpath(path("home")));
        QVERIFY(QDir().mkpath(path("data")));
        QVERIFY(QDir().mkpath(path("programs")));
    }
    void cleanup()
    {
        // The variables are put back in the reverse order of saving, then the temporary folder is
        // removed with all it holds.
        m_dataHome.reset();
        m_home.reset();
        m_dir.reset();
    }

    void theUsersDataFolder_data()
    {
        // "@" stands for the test's folder; no value leaves the variable unset.
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("folder");
        QTest::newRow("unset") << QString() << "home/.local/share";
        // Unset, empty and relative values all fall back to HOME/.local/share.
        QTest::newRow("empty") << "" << "home/.local/share";
        QTest::newRow("not absolute") << "data" << "home/.local/share";
        // The folder comes back without its trailing slash.
        QTest::newRow("absolute") << "@/data/" << "data";
        QTest::newRow("chinese") << "@/数据 文件夹" << "数据 文件夹";
    }
    void theUsersDataFolder()
    {
        QFETCH(QString, variable);
        QFETCH(QString, folder);
        // A null QString means the variable is unset. An empty one sets it to empty, which is a
        // separate row.
        if (variable.isNull())
            m_dataHome->unset();
        else
            m_dataHome->set(variable.replace(QLatin1Char('@'), m_dir->path()));
        QCOMPARE(store::userDataFolder(), path(folder));
        // The data file sits in mjjx/ under the folder, however the folder was chosen.
        QCOMPARE(store::userDataFile(), path(folder + "/mjjx/mjjx.dat"));
    }

    void aDataFileBesideTheProgramIsUsed()
    {
        m_dataHome->set(path("data"));
        const QString program = path("programs/mjjx.bin");
        // Any file by that name: what it holds is for the open to judge.
        QFile beside(store::dataFilePath(program));
        QVERIFY(beside.open(QIODevice::WriteOnly));
        beside.close();
        // Both lookups return the file beside the program: the program's name with .dat in place
        // of .bin. The user's data folder stays empty.
        QCOMPARE(store::existingNotebookFor(program), path("programs/mjjx.dat"));
        QCOMPARE(store::notebookFor(program), path("programs/mjjx.dat"));
        QVERIFY(contentOf(path("data")).isEmpty());
    }

    void theUsersNotebookIsMadeAtTheFirstStartAndKept()
    {
        m_dataHome->set(path("data"));
        const QString program = path("programs/mjjx.bin");
        // Looking for it makes nothing.
        QCOMPARE(store::existingNotebookFor(program), QString());
        QVERIFY(contentOf(path("data")).isEmpty());
        // notebookFor makes what existingNotebookFor only looks for. It creates the folder with
        // mode 700 and the file with mode 600, and puts nothing beside the program.
        const QString made = store::notebookFor(program);
        QCOMPARE(made, path("data/mjjx/mjjx.dat"));
        QCOMPARE(store::existingNotebookFor(program), made);
        QCOMPARE(contentOf(path("data")), (QStringList{"mjjx 700", "mjjx/mjjx.dat 600"}));
        QVERIFY(!QFileInfo::exists(path("programs/mjjx.dat")));

        // A fresh notebook holds one user row whose password is jiami of an empty text, the groups
        // 全部 (0) and 笔记 (1), one row of 初始化, and no entries.
        QCOMPARE(rowsOf(made, "SELECT 用户, 密码 FROM 用户表"), QStringList{"用户|" + store::jiami(QString())});
        QCOMPARE(rowsOf(made, "SELECT fz, 分组 FROM 分组 ORDER BY id"), (QStringList{"0|全部", "1|笔记"}));
        QCOMPARE(rowsOf(made, "SELECT Left, Top, W, H, 自动换行, 最前面, Name, 分组, 搜索字段 FROM 初始化"),
                 QStringList{"192|108|878|612|1|0|宋体|0|综合"});
        QCOMPARE(rowsOf(made, "SELECT count(*) FROM 墨笺锦匣"), QStringList{"0"});

        // The next start opens the same file, as it was left.
        {
            // A row is written through a separate connection, which closes at the brace. The
            // file's bytes are then taken, so the second notebookFor can be shown to leave the
            // file untouched.
            const std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(store::sqlite::openKeyed(made, store::dataPassword()),
                                                                 sqlite3_close);
            store::sqlite::exec(db.get(), "INSERT INTO 墨笺锦匣 (分组, 标题) VALUES (1, '留下')");
        }
        const QByteArray before = fileBytes(made);
        QCOMPARE(store::notebookFor(program), made);
        QCOMPARE(fileBytes(made), before);
        QCOMPARE(rowsOf(made, "SELECT 标题 FROM 墨笺锦匣"), QStringList{"留下"});
    }

    void theDefaultDataFolderIsMadeWhenMissing()
    {
        m_dataHome->unset();
        const QString made = store::notebookFor(path("programs/mjjx.bin"));
        // With XDG_DATA_HOME unset, every missing folder on the way under HOME is made owner-only,
        // not just the last one.
        QCOMPARE(made, path("home/.local/share/mjjx/mjjx.dat"));
        for (const char* folder : {"home/.local", "home/.local/share", "home/.local/share/mjjx"})
            QCOMPARE(mode(path(folder)), QStringLiteral("700"));
        QCOMPARE(mode(made), QStringLiteral("600"));
    }

    // Nothing is made, and the message names the folder.
    void aNotebookThatCannotBeMadeChangesNothing_data()
    {
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("says");
        // named is the folder the message must name, and says is a phrase the message must hold.
        // In prepare, "file" writes a plain file at the data folder itself and "file mjjx" where
        // the mjjx folder would go; "read-only" and "read-only mjjx" make those folders 0500.
        QTest::newRow("data folder missing") << "data/gone" << "" << "data/gone" << "找不到";
        QTest::newRow("data folder is a file") << "data/file" << "file" << "data/file" << "不是文件夹";
        QTest::newRow("a file where the notebook's folder goes") << "data" << "file mjjx" << "data/mjjx"
                                                                 << "不是文件夹";
        QTest::newRow("data folder read-only") << "data" << "read-only" << "data" << "没有写入权限";
        QTest::newRow("notebook's folder read-only") << "data" << "read-only mjjx" << "data/mjjx"
                                                     << "没有写入权限";
    }
    void aNotebookThatCannotBeMadeChangesNothing()
    {
        QFETCH(QString, dataHome);
        QFETCH(QString, prepare);
        QFETCH(QString, named);
        QFETCH(QString, says);
        if (prepare.startsWith("read-only") && ::geteuid() == 0)
            QSKIP("root writes into any folder; the real program's test runs this as another user");
        if (prepare == "file" || prepare == "file mjjx") {
            QFile file(path(prepare == "file" ? dataHome : dataHome + "/mjjx"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (prepare.startsWith("read-only")) {
            const QString folder = path(prepare == "read-only" ? dataHome : dataHome + "/mjjx");
            QVERIFY(QDir().mkpath(folder));
            // With owner read and search only, the folder can be listed but nothing can be made in
            // it.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        m_dataHome->set(path(dataHome));
        // The listing is taken after the preparation, so only what notebookFor does is compared.
        const QStringList before = contentOf(m_dir->path());
        try {
            store::notebookFor(path("programs/mjjx.bin"));
            QFAIL("a notebook was made");
        } catch (const store::DataError& e) {
            // The folder itself, not one inside it.
            const qsizetype at = e.message().indexOf(path(named));
            // The character after the match must not be '/'. Otherwise, for data/gone, a message
            // naming data/gone/mjjx would also pass.
            const qsizetype after = at + path(named).size();
            QVERIFY2(at >= 0 && (after == e.message().size() || e.message()[after] != QLatin1Char('/')),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        }
        QCOMPARE(contentOf(m_dir->path()), before);
        // Write permission is given back before cleanup removes the temporary folder.
        if (prepare.startsWith("read-only"))
            QFile::setPermissions(path(prepare == "read-only" ? dataHome : dataHome + "/mjjx"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    // cleanPath drops doubled and trailing slashes, so "@/data/" and "data" both become the same
    // path.
    QString path(const QString& relative) const { return QDir::cleanPath(m_dir->filePath(relative)); }

    // Held in optionals so that init can make new ones for each case and cleanup can remove them.
    std::optional<QTemporaryDir> m_dir;
    std::optional<EnvironmentVariable> m_home;
    std::optional<EnvironmentVariable> m_dataHome;
};

MJJX_TEST(NotebookPlaceTest)
#include "NotebookPlaceTest.moc"
