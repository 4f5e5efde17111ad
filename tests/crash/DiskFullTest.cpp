#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBMemo.h"
#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/engine/DataError.h"
#include "store/views/DataSource.h"
#include "store/notebook/EntrySearch.h"
#include "store/notebook/GroupList.h"
#include "store/engine/Query.h"
#include "store/notebook/Schema.h"
#include "store/views/TableView.h"
#include "support/Choosing.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"
#include "support/Typing.h"

#include <QPushButton>
#include <QTest>

namespace {

using store::schema::kEntriesTable;
using store::schema::kGroupsTable;
using store::schema::entries::kGroup;
using store::schema::entries::kText;
using store::schema::entries::kTitle;

// Long enough to need several new pages of the file.
QString longText(const QString& seed)
{
    QString text;
    for (int i = 0; text.size() < 12000; ++i)
        text += QStringLiteral("%1第%2行，写满一整页也写不完。\n").arg(seed).arg(i);
    return text;
}

// Caps the file at `pages` pages for this connection only, as a full disk would.
void capFile(store::Connection& connection, qint64 pages)
{
    store::Query query;
    query.setConnection(&connection);
    query.setText(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    query.execute();
}

void uncapFile(store::Connection& connection)
{
    capFile(connection, 1073741823);
}

}  // namespace

// A write that the full disk refuses: the view keeps what the user typed, the
// file keeps what it had, and the same post succeeds once there is room.
class DiskFullTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }

    // In the program: "保存" on a full disk shows the engine's error in the
    // standard error box, the editor keeps the text, and "保存" again stores
    // it once there is room.
    void saveOnAFullDiskShowsTheErrorAndKeepsTheText()
    {
        TestNotebook notebook;
        notebook.addEntry(1, QStringLiteral("短"), QStringLiteral("短文"));
        notebook.setSetting(store::schema::settings::kGroup, 1);
        auto window = testsupport::openNotebookWindow(notebook);
        QCOMPARE(window->ADOTable_mjjx.asText(kTitle), QStringLiteral("短"));

        window->DBMemo_nr->setFocus();
        window->DBMemo_nr->moveCursor(QTextCursor::End);
        testsupport::typeText(window->DBMemo_nr, QStringLiteral("，又写了"));
        window->DBMemo_nr->insertPlainText(longText(QStringLiteral("新")));
        const QString typed = window->DBMemo_nr->toPlainText();
        QVERIFY(typed.startsWith(QStringLiteral("短文，又写了")));

        capFile(window->ADOConnection_mjjx, notebook.scalar(QStringLiteral("PRAGMA page_count")).toInteger());
        QTest::mouseClick(window->Button_bc, Qt::LeftButton);
        const QStringList errors = testsupport::takeReportedErrors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QLatin1String("full")), qPrintable(errors.first()));
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Edit);
        QCOMPARE(window->DBMemo_nr->toPlainText(), typed);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣")).toText(), QStringLiteral("短文"));
        QCOMPARE(notebook.scalar(QStringLiteral("PRAGMA integrity_check")).toText(), QStringLiteral("ok"));

        uncapFile(window->ADOConnection_mjjx);
        QTest::mouseClick(window->Button_bc, Qt::LeftButton);
        QCOMPARE(testsupport::takeReportedErrors(), QStringList());
        QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Browse);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣")).toText(), typed);
    }

    void postThatDoesNotFitKeepsTheUsersValues_data()
    {
        QTest::addColumn<bool>("inserting");
        QTest::newRow("new entry") << true;
        QTest::newRow("entry edited to a long text") << false;
    }
    void postThatDoesNotFitKeepsTheUsersValues()
    {
        QFETCH(bool, inserting);
        TestNotebook notebook;
        notebook.addEntry(1, QStringLiteral("旧的一"), QStringLiteral("第一条"));
        notebook.addEntry(1, QStringLiteral("旧的二"), longText(QStringLiteral("旧")));
        const qint64 shortEntry = notebook.addEntry(1, QStringLiteral("短"), QStringLiteral("短文"));
        const QString everyEntry = QStringLiteral("SELECT rowid, 分组, 标题, 内容 FROM 墨笺锦匣 ORDER BY rowid");
        const QList<QStringList> before = notebook.rows(everyEntry);

        store::NotebookConnection connection;
        connection.setConnectionText(notebook.connectionText());
        connection.connect();
        store::TableView entries(connection, kEntriesTable);
        entries.open();
        store::DataSource source(&entries);
        DBMemo memo;
        memo.setDataSource(&source);
        memo.setDataField(kText);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));

        if (inserting) {
            entries.append();
            entries.setValue(kGroup, 1);
            entries.setValue(kTitle, QStringLiteral("新的"));
        } else {
            QVERIFY(entries.locate(kTitle, QStringLiteral("短")));
        }
        // The user types, then pastes a long text.
        memo.setFocus();
        memo.moveCursor(QTextCursor::End);
        testsupport::typeText(&memo, QStringLiteral("又写了 "));
        memo.insertPlainText(longText(QStringLiteral("新")));
        const QString typed = memo.toPlainText();
        QVERIFY(typed.endsWith(QStringLiteral("又写了 ") + longText(QStringLiteral("新"))));

        capFile(connection, notebook.scalar(QStringLiteral("PRAGMA page_count")).toInteger());
        try {
            entries.post();
            QFAIL("the post went through on a full file");
        } catch (const store::DataError& e) {
            QVERIFY2(e.message().contains(QLatin1String("full")), qPrintable(e.message()));
        }

        QCOMPARE(entries.state(), inserting ? store::ViewState::Insert : store::ViewState::Edit);
        QCOMPARE(entries.asText(kText), typed);
        QCOMPARE(entries.asText(kTitle), inserting ? QStringLiteral("新的") : QStringLiteral("短"));
        QCOMPARE(memo.toPlainText(), typed);
        QCOMPARE(notebook.scalar(QStringLiteral("PRAGMA integrity_check")).toText(), QStringLiteral("ok"));
        QCOMPARE(notebook.rows(everyEntry), before);
        // Nothing of the failed write holds the file: another connection writes at once.
        notebook.exec(QStringLiteral("UPDATE 初始化 SET 指针 = 5"));

        uncapFile(connection);
        entries.post();
        QCOMPARE(entries.state(), store::ViewState::Browse);
        QCOMPARE(notebook.scalar(QStringLiteral("PRAGMA integrity_check")).toText(), QStringLiteral("ok"));
        const QList<QStringList> after = notebook.rows(everyEntry);
        if (inserting) {
            QCOMPARE(after.mid(0, before.size()), before);
            QCOMPARE(after.size(), before.size() + 1);
            QCOMPARE(after.last().mid(1), (QStringList{QStringLiteral("1"), QStringLiteral("新的"), typed}));
        } else {
            QCOMPARE(after.size(), before.size());
            for (int i = 0; i < before.size(); ++i) {
                if (before[i][0].toLongLong() == shortEntry)
                    QCOMPARE(after[i][3], typed);
                else
                    QCOMPARE(after[i], before[i]);
            }
        }
    }

    // The search's marking is two statements: the old marks cleared, then the
    // new ones set. On a full disk the second is refused and the file keeps
    // the old marks; the search needs no write all the same: the view shows
    // the matches, marked in memory. Once there is room the marks go in.
    void markingOnAFullDiskShowsTheMatchesAndKeepsTheFilesMarks()
    {
        TestNotebook notebook;
        for (int i = 0; i < 3; ++i)
            notebook.addEntry(2, QStringLiteral("旧的%1").arg(i));
        notebook.exec(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选 = 1"));
        // Enough matches that their marks need new pages of the mark index.
        notebook.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                     "INSERT INTO 墨笺锦匣 (分组, 筛选, 标题, 内容) SELECT 1, 0, '条目' || i, '含有词语' "
                                     "FROM n"));
        const QString marked = QStringLiteral("SELECT group_concat(标题) FROM 墨笺锦匣 WHERE 筛选 = 1");
        const QString before = notebook.scalar(marked).toText();

        store::NotebookConnection connection;
        connection.setConnectionText(notebook.connectionText());
        connection.connect();
        store::TableView entries(connection, kEntriesTable);
        entries.setFilter(store::entrysearch::markFilter());
        entries.open();
        QCOMPARE(entries.rowCount(), 3);

        capFile(connection, notebook.scalar(QStringLiteral("PRAGMA page_count")).toInteger());
        store::entrysearch::markMatches(entries, 1, QStringLiteral("词语"));
        QCOMPARE(entries.rowCount(), 3000);
        QCOMPARE(entries.asText(kTitle), QStringLiteral("条目1"));
        QCOMPARE(notebook.scalar(marked).toText(), before);
        QCOMPARE(notebook.scalar(QStringLiteral("PRAGMA integrity_check")).toText(), QStringLiteral("ok"));

        uncapFile(connection);
        store::entrysearch::markMatches(entries, 1, QStringLiteral("词语"));
        QCOMPARE(entries.rowCount(), 3000);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣 WHERE 筛选 = 1 AND 分组 = 1")).toInteger(),
                 3000);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣 WHERE 筛选 = 1")).toInteger(), 3000);
    }

    // In the window: a search inside a group on a full disk lists what the
    // same search lists once there is room, never the previous result, and
    // says nothing went wrong. The combined search's marks stay in memory
    // until the file can take them.
    void aSearchInAGroupOnAFullDiskListsTheSameEntries_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("where");
        QTest::newRow("综合") << QStringLiteral("综合") << QStringLiteral("(标题 LIKE '%词语%' OR 内容 LIKE '%词语%')");
        QTest::newRow("内容") << QStringLiteral("内容") << QStringLiteral("内容 LIKE '%词语%'");
    }
    void aSearchInAGroupOnAFullDiskListsTheSameEntries()
    {
        QFETCH(QString, field);
        QFETCH(QString, where);
        TestNotebook notebook;
        notebook.setGroups({{0, QStringLiteral("全部")}, {1, QStringLiteral("工作")}, {2, QStringLiteral("生活")}});
        for (int i = 0; i < 3; ++i)
            notebook.addEntry(2, QStringLiteral("旧的%1").arg(i), QStringLiteral("含有词语"));
        notebook.exec(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选 = 1"));
        // Enough matches that their marks need new pages; the word in the
        // texts of half of them, in the titles of a few more.
        notebook.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                     "INSERT INTO 墨笺锦匣 (分组, 筛选, 标题, 内容) SELECT 1, 0, "
                                     "CASE WHEN i % 100 = 1 THEN '词语' || i ELSE '条目' || i END, "
                                     "CASE WHEN i % 2 = 0 THEN '含有词语' ELSE '别的' END FROM n"));
        notebook.setSetting(store::schema::settings::kGroup, 1);
        QStringList expected;
        for (const QStringList& row :
             notebook.rows(QStringLiteral("SELECT 标题 FROM 墨笺锦匣 WHERE 分组 = 1 AND %1").arg(where)))
            expected << row.first();
        expected.sort();
        QVERIFY(expected.size() >= 1500);
        const QString marked = QStringLiteral("SELECT group_concat(标题) FROM 墨笺锦匣 WHERE 筛选 = 1");
        const QString marksBefore = notebook.scalar(marked).toText();

        auto window = testsupport::openNotebookWindow(notebook);
        const auto search = [&window](const QString& inField, const QString& text) {
            testsupport::chooseFromList(window->DBComboBox_sszd, inField);
            window->DBEdit_ssnr->setFocus();
            window->DBEdit_ssnr->selectAll();
            testsupport::typeText(window->DBEdit_ssnr, text);
            QTest::keyClick(window->DBEdit_ssnr, Qt::Key_Return);
            QStringList titles = testsupport::gridTitles(*window);
            titles.sort();
            return titles;
        };
        // A previous result the full disk must not leave standing.
        const QStringList previous = search(QStringLiteral("标题"), QStringLiteral("条目2"));
        QVERIFY(!previous.isEmpty() && previous != expected);

        capFile(window->ADOConnection_mjjx, notebook.scalar(QStringLiteral("PRAGMA page_count")).toInteger());
        QCOMPARE(search(field, QStringLiteral("词语")), expected);
        QCOMPARE(testsupport::takeReportedErrors(), QStringList());
        QCOMPARE(notebook.scalar(marked).toText(), marksBefore);
        QCOMPARE(notebook.scalar(QStringLiteral("PRAGMA integrity_check")).toText(), QStringLiteral("ok"));

        uncapFile(window->ADOConnection_mjjx);
        QCOMPARE(search(field, QStringLiteral("词语")), expected);
        QCOMPARE(testsupport::takeReportedErrors(), QStringList());
        if (field == QStringLiteral("综合")) {
            QStringList marks = notebook.scalar(marked).toText().split(QLatin1Char(','));
            marks.sort();
            QCOMPARE(marks, expected);
        }
    }

    // Adding a group on a full disk stores nothing; the groups view shows the
    // stored groups, on the row it stood on, not the refused one; the same add
    // goes through once there is room.
    void addingAGroupOnAFullDiskStoresNothing()
    {
        TestNotebook notebook;
        const QString everyGroup = QStringLiteral("SELECT fz, 分组 FROM 分组 ORDER BY rowid");
        const QList<QStringList> before = notebook.rows(everyGroup);
        store::NotebookConnection connection;
        connection.setConnectionText(notebook.connectionText());
        connection.connect();
        store::TableView groups(connection, kGroupsTable);
        groups.open();
        QCOMPARE(groups.rowCount(), 2);
        // A name that needs pages of its own.
        const QString name = longText(QStringLiteral("组"));

        capFile(connection, notebook.scalar(QStringLiteral("PRAGMA page_count")).toInteger());
        QVERIFY_THROWS_EXCEPTION(store::DataError, store::addGroup(groups, name));
        QCOMPARE(notebook.rows(everyGroup), before);
        QCOMPARE(groups.state(), store::ViewState::Browse);
        QCOMPARE(groups.rowCount(), 2);
        QCOMPARE(groups.rowNumber(), 1);
        QCOMPARE(notebook.scalar(QStringLiteral("PRAGMA integrity_check")).toText(), QStringLiteral("ok"));

        uncapFile(connection);
        QCOMPARE(store::addGroup(groups, name).value_or(-1), 2);
        QCOMPARE(groups.rowCount(), 3);
        QCOMPARE(groups.rowNumber(), 3);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT 分组 FROM 分组 WHERE fz = 2")).toText(), name);
    }
};

MJJX_TEST(DiskFullTest)
#include "DiskFullTest.moc"
