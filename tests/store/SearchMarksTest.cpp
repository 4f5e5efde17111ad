#include "StoreFixture.h"

#include "store/engine/DataError.h"
#include "store/views/DataSource.h"
#include "store/notebook/EntrySearch.h"
#include "store/notebook/Schema.h"
#include "store/engine/Transaction.h"
#include "support/TestMain.h"

#include <QTest>

namespace settingColumn = store::schema::settings;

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

// Counts how often the view was opened or closed: a view that takes the new
// marks in place is neither.
class ReopenCounter : public store::DataLink {
public:
    void viewChanged(store::ViewEvent event, const QString&) override
    {
        if (event == store::ViewEvent::Active)
            ++reopens;
    }
    int reopens = 0;
};

// Everything a user sees of a view: each shown row with all its cells, in
// order, and where the view stands.
QStringList seen(const store::TableView& view)
{
    QStringList out;
    for (int row = 0; row < view.displayRowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < int(view.columns().size()); ++c) {
            const store::Value cell = view.displayValue(row, c);
            cells << (cell.isNull() ? QStringLiteral("<null>") : cell.toText());
        }
        out << cells.join(QLatin1Char('|'));
    }
    out << QStringLiteral("row %1 of %2, end %3").arg(view.rowNumber()).arg(view.rowCount()).arg(view.atEnd());
    return out;
}

// What opening the same view afresh shows.
QStringList seenAfterReopen(store::Connection& connection, const store::TableView& view)
{
    store::TableView fresh(connection, kEntriesTable);
    fresh.setFilter(view.filter());
    fresh.setSort(view.sort());
    fresh.open();
    return seen(fresh);
}

// What happens between two searches.
enum class Between {
    Nothing,
    SortedDescending,
    EditThroughTheView,
    AddThroughTheView,
    DeleteThroughTheView,
    SettingsPosted,
    OtherProgramEdits,
    OtherProgramAdds,
    OtherProgramDeletes,
    AnotherViewEdits,
    RolledBackWrite,
};

void happen(Between what, ConnectedNotebook& notebook, store::TableView& entries)
{
    switch (what) {
    case Between::Nothing:
        break;
    case Between::SortedDescending:
        entries.setSort(QStringLiteral("标题 DESC"));
        break;
    case Between::EditThroughTheView:
        entries.edit();
        entries.setValue(entry::kTitle, QStringLiteral("apple 改"));
        entries.post();
        break;
    case Between::AddThroughTheView:
        entries.append();
        entries.setValue(entry::kGroup, 1);
        entries.setValue(entry::kTitle, QStringLiteral("新的 apple"));
        entries.post();
        break;
    case Between::DeleteThroughTheView:
        entries.remove();
        break;
    case Between::SettingsPosted: {
        store::TableView settings(notebook.connection, kSettingsTable);
        settings.open();
        settings.edit();
        settings.setValue(settingColumn::kLeft, 7);
        settings.post();
        break;
    }
    case Between::OtherProgramEdits:
        notebook.exec(QStringLiteral("UPDATE 墨笺锦匣 SET 标题 = '外面改的 apple' WHERE 标题 = '梨'"));
        break;
    case Between::OtherProgramAdds:
        notebook.addRow(1, 0, "外面加的 apple", "");
        break;
    case Between::OtherProgramDeletes:
        notebook.exec(QStringLiteral("DELETE FROM 墨笺锦匣 WHERE 标题 = '苹果'"));
        break;
    case Between::AnotherViewEdits: {
        store::TableView other(notebook.connection, kEntriesTable);
        other.open();
        QVERIFY(other.locate(entry::kTitle, QStringLiteral("梨")));
        other.edit();
        other.setValue(entry::kText, QStringLiteral("也有 apple"));
        other.post();
        break;
    }
    case Between::RolledBackWrite: {
        // The view shows its post; the file does not keep it.
        store::Transaction transaction(notebook.connection);
        entries.edit();
        entries.setValue(entry::kTitle, QStringLiteral("不会留下"));
        entries.post();
        break;
    }
    }
}

}  // namespace

Q_DECLARE_METATYPE(Between)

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

        store::entrysearch::markMatches(entries, 1, QStringLiteral("apple"));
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

        store::entrysearch::markMatches(entries, 1, QStringLiteral("apple"));
        QCOMPARE(entries.state(), store::ViewState::Browse);
        QCOMPARE(notebook.scalar(kMarkedTitles).toText(), QStringLiteral("Apple pie|苹果|梨 apple"));
        QVERIFY(entries.locate(entry::kTitle, QStringLiteral("梨 apple")));
        QVERIFY(entries.asBool(entry::kMark));
    }

    // After each marking the view shows exactly what opening it afresh shows,
    // whatever happened since the last one; it reads the table again only
    // when something other than itself changed the entries in the file.
    void theMarkedViewShowsWhatAReopenShows_data()
    {
        QTest::addColumn<Between>("between");
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("nothing") << Between::Nothing << false;
        QTest::newRow("sorted descending") << Between::SortedDescending << false;
        QTest::newRow("an edit through the view") << Between::EditThroughTheView << false;
        QTest::newRow("an entry added through the view") << Between::AddThroughTheView << false;
        QTest::newRow("an entry deleted through the view") << Between::DeleteThroughTheView << false;
        QTest::newRow("the settings row posted") << Between::SettingsPosted << false;
        QTest::newRow("another program edits") << Between::OtherProgramEdits << true;
        QTest::newRow("another program adds") << Between::OtherProgramAdds << true;
        QTest::newRow("another program deletes") << Between::OtherProgramDeletes << true;
        QTest::newRow("another view of the entries edits") << Between::AnotherViewEdits << true;
        QTest::newRow("a write rolled back") << Between::RolledBackWrite << true;
    }
    void theMarkedViewShowsWhatAReopenShows()
    {
        QFETCH(Between, between);
        QFETCH(bool, readAgain);
        ConnectedNotebook notebook;
        fillEntries(notebook);
        // A mark that no statement writes or clears, entries without a title
        // (one marked before that no longer matches) and one without a group.
        notebook.addRow(1, 2, "两个 apple", "");
        notebook.addRow(1, 1, {}, "无关");
        notebook.addRow(1, 0, {}, "内容里的 apple");
        notebook.addRow({}, 0, "apple 无组", "");
        store::TableView entries(notebook.connection, kEntriesTable);
        store::DataSource source(&entries);
        ReopenCounter counter;
        counter.setDataSource(&source);
        entries.setFilter(store::entrysearch::groupFilter(1));
        entries.open();

        store::entrysearch::markMatches(entries, 1, QStringLiteral("apple"));
        entries.setFilter(store::entrysearch::markFilter());
        QCOMPARE(seen(entries), seenAfterReopen(notebook.connection, entries));
        entries.moveBy(1);

        happen(between, notebook, entries);
        counter.reopens = 0;
        store::entrysearch::markMatches(entries, 1, QStringLiteral("APPLE"));
        QCOMPARE(seen(entries), seenAfterReopen(notebook.connection, entries));
        QCOMPARE(counter.reopens > 0, readAgain);

        // And again with nothing in between: the view is in step with the file.
        counter.reopens = 0;
        store::entrysearch::markMatches(entries, 1, QStringLiteral("梨"));
        QCOMPARE(seen(entries), seenAfterReopen(notebook.connection, entries));
        QCOMPARE(counter.reopens, 0);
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

        QVERIFY_THROWS_EXCEPTION(store::DataError,
                                 store::entrysearch::markMatches(entries, 1, QStringLiteral("apple")));
        QCOMPARE(notebook.scalar(kMarkedTitles).toText(), before);
        QCOMPARE(shownColumn(entries), (QStringList{"apple", "梨子"}));
    }
};

MJJX_TEST(SearchMarksTest)
#include "SearchMarksTest.moc"
