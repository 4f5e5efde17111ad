#include "StoreFixture.h"

#include "store/engine/DataError.h"
#include "store/notebook/GroupList.h"
#include "store/views/PostConflict.h"
#include "store/engine/Sqlite.h"
#include "support/TestMain.h"

#include <QTest>

#include <functional>
#include <memory>

using store::ConflictRule;
using store::ViewState;

namespace {

const QString kChangedByOther = QStringLiteral("另一个程序已经修改了这条记录");

// The message of the DataError `work` ends with; empty when it succeeds.
QString failureOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const store::DataError& e) {
        return e.message();
    }
    return {};
}

QString firstRowOf(const QString& table)
{
    return QStringLiteral("(SELECT min(rowid) FROM %1)").arg(store::sqlite::quoted(table));
}

// The first row of a table as the file holds it, every column but the key.
QStringList storedRow(TestNotebook& notebook, const store::TableView& view)
{
    QStringList names;
    for (const store::ColumnInfo& c : view.columns())
        names << store::sqlite::quoted(c.name);
    const QString table = view.tableName();
    return notebook
        .rows(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = %3")
                  .arg(names.join(QLatin1Char(',')), store::sqlite::quoted(table), firstRowOf(table)))
        .value(0);
}

// The current row as the view shows it.
QStringList shownRow(const store::TableView& view)
{
    QStringList cells;
    for (const store::ColumnInfo& c : view.columns())
        cells << view.asText(c.name);
    return cells;
}

// Another program changes the first row of a table.
void changeAsAnotherProgram(TestNotebook& notebook, const QString& table, const QString& assignments)
{
    notebook.exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = %3")
                      .arg(store::sqlite::quoted(table), assignments, firstRowOf(table)));
}

}  // namespace

// Another program stores a change to a row this view shows: a post or a
// delete of the view never overwrites it unseen. The other program is the
// notebook's second connection, which writes the file directly.
class ConcurrentPostTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ConnectedNotebook> m_notebook;

    // One entry as another tool might have left it: its group a real number,
    // its title bytes rather than text, no text at all.
    void startAlike()
    {
        m_notebook->exec(QStringLiteral("DELETE FROM 墨笺锦匣"));
        m_notebook->exec(QStringLiteral("INSERT INTO 墨笺锦匣 (分组, 标题, 内容) VALUES (1.5, CAST(?1 AS BLOB), NULL)"),
                         {QStringLiteral("旧题")});
        m_notebook->setGroups({{0, QStringLiteral("全部")}, {1, QStringLiteral("笔记")}, {2, QStringLiteral("工作")}});
    }

private slots:
    void initTestCase() { m_notebook = std::make_unique<ConnectedNotebook>(); }
    void cleanupTestCase() { m_notebook.reset(); }
    void init() { startAlike(); }

    void postOverAnotherProgramsChange_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<store::Value>("typed");
        QTest::addColumn<QString>("otherProgram");  // its SET clause
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("then");  // after a refused post: "post" again or "cancel"
        const int refuse = int(ConflictRule::Refuse);
        const int lastWins = int(ConflictRule::LastWriterWins);
        const store::Value mine(QStringLiteral("我的"));

        QTest::newRow("text over the other's text, posted again")
            << kEntriesTable << entry::kText << mine << "内容 = '他的'" << refuse << "post";
        QTest::newRow("text over the other's text, cancelled")
            << kEntriesTable << entry::kText << mine << "内容 = '他的'" << refuse << "cancel";
        QTest::newRow("text read as null, now an empty text")
            << kEntriesTable << entry::kText << mine << "内容 = ''" << refuse << "post";
        QTest::newRow("text beside the other's title") << kEntriesTable << entry::kText << mine << "标题 = '他的题'"
                                                       << refuse << "";
        QTest::newRow("group of a real number, unchanged by the other")
            << kEntriesTable << entry::kGroup << store::Value(2) << "内容 = '他的'" << refuse << "";
        QTest::newRow("title stored as bytes, unchanged by the other")
            << kEntriesTable << entry::kTitle << mine << "分组 = 2" << refuse << "";
        QTest::newRow("group renamed by both") << kGroupsTable << group::kName << mine << "分组 = '他的组'" << refuse
                                               << "cancel";
        QTest::newRow("password digest changed by both") << kUsersTable << store::schema::users::kPassword << mine
                                                         << "密码 = '他的'" << refuse << "post";
        QTest::newRow("user name beside the other's password")
            << kUsersTable << store::schema::users::kName << mine << "密码 = '他的'" << refuse << "";
        QTest::newRow("settings: the last writer's place stays")
            << kSettingsTable << store::schema::settings::kLeft << store::Value(50) << "Left = 7" << lastWins << "";
        QTest::newRow("settings: the other's search text stays")
            << kSettingsTable << store::schema::settings::kLeft << store::Value(50) << "搜索内容 = '他的'" << lastWins
            << "";
    }
    void postOverAnotherProgramsChange()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(store::Value, typed);
        QFETCH(QString, otherProgram);
        QFETCH(int, rule);
        QFETCH(QString, then);
        ConnectedNotebook& notebook = *m_notebook;
        store::TableView view(notebook.connection, table);
        view.setConflictRule(ConflictRule(rule));
        view.open();
        int posts = 0;
        view.setAfterPost([&] { ++posts; });
        const QStringList read = storedRow(notebook, view);
        view.edit();
        view.setValue(column, typed);
        changeAsAnotherProgram(notebook, table, otherProgram);
        const QStringList others = storedRow(notebook, view);
        QStringList expected = others;
        expected[view.columnIndex(column)] = typed.toText();

        const QString failure = failureOf([&] { view.post(); });
        if (then.isEmpty()) {
            // No column of this post was changed by the other program: its
            // columns and the other's both land.
            QCOMPARE(failure, QString());
            QCOMPARE(storedRow(notebook, view), expected);
            QCOMPARE(posts, 1);
            if (ConflictRule(rule) == ConflictRule::Refuse)
                QCOMPARE(shownRow(view), expected);  // the other's change shows
            return;
        }
        QVERIFY2(failure.startsWith(kChangedByOther), qPrintable(failure));
        QCOMPARE(storedRow(notebook, view), others);  // nothing written
        QCOMPARE(posts, 0);
        QCOMPARE(view.state(), ViewState::Edit);
        QCOMPARE(view.value(column), typed);  // what was typed stays
        if (then == "cancel") {
            view.cancel();
            QCOMPARE(shownRow(view), others);  // the other's version shows
            QCOMPARE(storedRow(notebook, view), others);
            QVERIFY(read != others);
        } else {
            view.post();  // knowingly over the other's change
            QCOMPARE(storedRow(notebook, view), expected);
            QCOMPARE(shownRow(view), expected);
        }
    }

    // A delete goes ahead only over the row as the view shows it; a post of a
    // row the other program deleted says so.
    void deleteOrPostAfterAnotherProgram_data()
    {
        QTest::addColumn<QString>("otherProgram");  // "change" or "delete" the row
        QTest::addColumn<QString>("here");          // "remove" or "post"
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rowsLeft");
        QTest::newRow("delete of a changed row") << "change" << "remove" << kChangedByOther << 1;
        QTest::newRow("delete of a deleted row") << "delete" << "remove" << "" << 0;
        QTest::newRow("post of a deleted row") << "delete" << "post" << "已不在数据文件里" << 0;
    }
    void deleteOrPostAfterAnotherProgram()
    {
        QFETCH(QString, otherProgram);
        QFETCH(QString, here);
        QFETCH(QString, message);
        QFETCH(int, rowsLeft);
        ConnectedNotebook& notebook = *m_notebook;
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();
        entries.edit();
        entries.setValue(entry::kText, QStringLiteral("我的"));
        if (otherProgram == "change")
            changeAsAnotherProgram(notebook, kEntriesTable, QStringLiteral("内容 = '他的'"));
        else
            notebook.exec(QStringLiteral("DELETE FROM 墨笺锦匣"));

        const QString failure = failureOf([&] { here == "remove" ? entries.remove() : entries.post(); });

        QVERIFY2(message.isEmpty() ? failure.isEmpty() : failure.contains(message), qPrintable(failure));
        QCOMPARE(notebook.count(kEntriesTable), rowsLeft);
        if (rowsLeft == 0)
            return;
        // The refused delete: the row shows as the other program left it, the
        // change typed here still pending; deleting again deletes it.
        QCOMPARE(entries.state(), ViewState::Edit);
        QCOMPARE(entries.asText(entry::kText), QStringLiteral("我的"));
        entries.cancel();
        QCOMPARE(entries.asText(entry::kText), QStringLiteral("他的"));
        entries.remove();
        QCOMPARE(notebook.count(kEntriesTable), 0);
        QCOMPARE(entries.rowCount(), 0);
    }

    // With a conflict question set, every post over another program's change
    // asks it and does what the answer says. Keeping the edit stores nothing
    // and leaves the typed text against the row first read, so that the next
    // post asks again; the other program storing again while the user
    // decides is asked about anew, with its newer row.
    void theConflictQuestionDecidesEveryPost_data()
    {
        QTest::addColumn<QList<int>>("answers");  // store::ConflictAnswer, in order
        QTest::addColumn<bool>("changedWhileAsked");
        QTest::addColumn<QString>("stored");  // the text in the file in the end
        QTest::addColumn<bool>("editing");
        using A = store::ConflictAnswer;
        QTest::newRow("overwrite") << QList<int>{int(A::Overwrite)} << false << "我的" << false;
        QTest::newRow("show theirs") << QList<int>{int(A::ShowTheirs)} << false << "他的" << false;
        QTest::newRow("keep, then overwrite")
            << QList<int>{int(A::KeepEditing), int(A::Overwrite)} << false << "我的" << false;
        QTest::newRow("keep twice") << QList<int>{int(A::KeepEditing), int(A::KeepEditing)} << false << "他的" << true;
        QTest::newRow("changed again while asked: asked again")
            << QList<int>{int(A::Overwrite), int(A::Overwrite)} << true << "我的" << false;
    }
    void theConflictQuestionDecidesEveryPost()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, changedWhileAsked);
        QFETCH(QString, stored);
        QFETCH(bool, editing);
        ConnectedNotebook& notebook = *m_notebook;
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();
        QStringList theirsAsked;
        int asked = 0;
        entries.setConflictQuestion([&](const std::vector<store::Value>& theirs) {
            theirsAsked << theirs[std::size_t(entries.columnIndex(entry::kText))].toText();
            if (changedWhileAsked && asked == 0)
                changeAsAnotherProgram(notebook, kEntriesTable, QStringLiteral("内容 = '他的又一次'"));
            return store::ConflictAnswer(answers.value(asked++, int(store::ConflictAnswer::KeepEditing)));
        });
        entries.edit();
        entries.setValue(entry::kText, QStringLiteral("我的"));
        changeAsAnotherProgram(notebook, kEntriesTable, QStringLiteral("内容 = '他的', 标题 = '他的题'"));

        // Each post until one goes through or is given up.
        for (int post = 0; post < answers.size() && entries.isEditing(); ++post) {
            try {
                entries.post();
            } catch (const store::PostWithheld&) {
                QCOMPARE(storedRow(notebook, entries).value(entries.columnIndex(entry::kText)), QStringLiteral("他的"));
            }
        }

        QCOMPARE(asked, answers.size());
        QCOMPARE(theirsAsked.value(0), QStringLiteral("他的"));
        if (changedWhileAsked)
            QCOMPARE(theirsAsked.value(1), QStringLiteral("他的又一次"));
        QCOMPARE(storedRow(notebook, entries).value(entries.columnIndex(entry::kText)), stored);
        QCOMPARE(entries.isEditing(), editing);
        // The column not typed into is the other program's all along.
        QCOMPARE(entries.asText(entry::kTitle), QStringLiteral("他的题"));
        QCOMPARE(storedRow(notebook, entries).value(entries.columnIndex(entry::kTitle)), QStringLiteral("他的题"));
        QCOMPARE(entries.asText(entry::kText), editing || stored == "我的" ? QStringLiteral("我的") : stored);
    }

    // A group move writes two rows in one transaction: when the other program
    // renamed one of them meanwhile, neither is written, and the list is read
    // again from the file.
    void groupMoveOverARenameWritesNothing()
    {
        ConnectedNotebook& notebook = *m_notebook;
        store::TableView groups(notebook.connection, kGroupsTable);
        groups.open();
        groups.goToRow(3);
        notebook.exec(QStringLiteral("UPDATE 分组 SET 分组 = '他的笔记' WHERE fz = 1"));
        const QList<QStringList> stored = notebook.rows(QStringLiteral("SELECT fz, 分组 FROM 分组 ORDER BY rowid"));

        const QString failure = failureOf([&] { store::swapGroupWithRowAbove(groups, 3); });

        QVERIFY2(failure.startsWith(kChangedByOther), qPrintable(failure));
        QCOMPARE(notebook.rows(QStringLiteral("SELECT fz, 分组 FROM 分组 ORDER BY rowid")), stored);
        QCOMPARE(shownColumn(groups, group::kName), (QStringList{"全部", "他的笔记", "工作"}));
        QCOMPARE(groups.rowNumber(), 3);
    }
};

MJJX_TEST(ConcurrentPostTest)
#include "ConcurrentPostTest.moc"
