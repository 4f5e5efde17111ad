#include "StoreFixture.h"

#include "store/DataError.h"
#include "store/EntrySearch.h"
#include "store/Query.h"
#include "support/TestMain.h"

#include <QTest>

namespace {

const QString kMarkedTitles = QStringLiteral("SELECT group_concat(标题, '|') FROM 墨笺锦匣 WHERE 筛选 = 1");

// Group 1 holds the word in a title, in a text and in neither; group 2 holds
// it too and is marked from an earlier search.
void fillEntries(ConnectedNotebook& notebook)
{
    notebook.addRow(1, 0, "Apple pie", "甜");
    notebook.addRow(1, 0, "苹果", "红的 APPLE");
    notebook.addRow(1, 0, "梨", "黄的");
    notebook.addRow(2, 1, "apple", "旧的标记");
    notebook.addRow(1, 1, "梨子", "旧的标记");
}

}  // namespace

// The search's marking: the marks of the last combined search are replaced by
// those of the group's entries whose title or text holds the word, in one
// transaction, and the entries view shows them.
class SearchMarksTest : public QObject {
    Q_OBJECT

private slots:
    void marksTheGroupsMatchesAndNoOthers()
    {
        ConnectedNotebook notebook;
        fillEntries(notebook);
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.setFilter(store::entrysearch::markFilter());
        entries.open();
        QCOMPARE(shownColumn(entries), (QStringList{"apple", "梨子"}));
        store::Query query;

        store::entrysearch::markMatches(query, entries, 1, QStringLiteral("apple"));
        QCOMPARE(notebook.scalar(kMarkedTitles).toText(), QStringLiteral("Apple pie|苹果"));
        QCOMPARE(shownColumn(entries), (QStringList{"Apple pie", "苹果"}));
        QCOMPARE(entries.rowNumber(), 1);
        QCOMPARE(entries.filter(), store::entrysearch::markFilter());
    }

    // A title being typed into the view is stored before the marking, and
    // counts for it.
    void aPendingEditIsStoredAndMarked()
    {
        ConnectedNotebook notebook;
        fillEntries(notebook);
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();
        QVERIFY(entries.locate(entry::kTitle, QStringLiteral("梨")));
        entries.edit();
        entries.setValue(entry::kTitle, QStringLiteral("梨 apple"));
        store::Query query;

        store::entrysearch::markMatches(query, entries, 1, QStringLiteral("apple"));
        QCOMPARE(entries.state(), store::ViewState::Browse);
        QCOMPARE(notebook.scalar(kMarkedTitles).toText(), QStringLiteral("Apple pie|苹果|梨 apple"));
        QVERIFY(entries.locate(entry::kTitle, QStringLiteral("梨 apple")));
        QVERIFY(entries.asBool(entry::kMark));
    }

    // The second statement is refused: the old marks stay, in the file and in
    // the view.
    void aRefusedMarkingLeavesTheOldMarks()
    {
        ConnectedNotebook notebook;
        fillEntries(notebook);
        notebook.exec(QStringLiteral("CREATE TRIGGER 拒绝 BEFORE UPDATE OF 筛选 ON 墨笺锦匣 WHEN NEW.筛选 = 1 "
                                     "BEGIN SELECT RAISE(ABORT, '不许标记'); END"));
        const QString before = notebook.scalar(kMarkedTitles).toText();
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.setFilter(store::entrysearch::markFilter());
        entries.open();
        store::Query query;

        QVERIFY_THROWS_EXCEPTION(store::DataError,
                                 store::entrysearch::markMatches(query, entries, 1, QStringLiteral("apple")));
        QCOMPARE(notebook.scalar(kMarkedTitles).toText(), before);
        QCOMPARE(shownColumn(entries), (QStringList{"apple", "梨子"}));
    }
};

MJJX_TEST(SearchMarksTest)
#include "SearchMarksTest.moc"
