/*
 * Tests the filter language of store::TableView against two notebooks that initTestCase builds
 * once. The first holds six entries with mixed groups, marks, titles and texts. The second holds
 * titles made of characters that have a meaning in filters or in SQL LIKE. Each data-driven case
 * gives a filter to a view that is open, reopened or not yet open, then compares the listed titles
 * and the current row number with the rows the filter names, or with what a fresh view lists. A
 * bad filter must throw store::DataError and leave the view's filter, rows and position unchanged.
 */
#include "StoreFixture.h"

#include "store/engine/DataError.h"
#include "store/views/Filter.h"
#include "store/engine/Query.h"
#include "support/TestMain.h"

#include <QTest>

#include <memory>

using store::Value;

// The filter texts the views are given select exactly the rows they name, and
// a text the language does not know is an error that changes nothing.
class FilterTest : public QObject {
    Q_OBJECT

    // The cases only read these notebooks (or reset what they mark), so they
    // share them: opening a keyed file is slow.
    std::unique_ptr<ConnectedNotebook> m_six, m_searchable;

private slots:
    void initTestCase()
    {
        // Six entries whose titles name them; one has no group, one no text.
        m_six = std::make_unique<ConnectedNotebook>();
        // The arguments are group, mark, title and text, in that order; the "=true" case selects
        // exactly the rows whose second argument is 1.
        m_six->addRow(3, 1, "abc", "甲乙丙");
        m_six->addRow(30, 0, "xabc", "ABC 甲");
        m_six->addRow(13, 1, "abcx", "丙丁");
        m_six->addRow(3, 0, "aXc", "");
        // The group and text here are both null, so this row shows whether = and <> skip null and
        // whether a null counts as 0 or ''.
        m_six->addRow(Value(), 0, "ABC", Value());
        m_six->addRow(0, 0, "a%c", "abc");

        // Titles that hold what is special to the filter language or SQL.
        m_searchable = std::make_unique<ConnectedNotebook>();
        // Most titles come in pairs that differ only in the special character, such as "100%" and
        // "1000", "it's" and "its", "a_b" and "axb", so a pattern that lets the character act as a
        // wildcard picks up both titles.
        for (const QString& title : {QStringLiteral("a b"), QStringLiteral("ab"), QStringLiteral("100%"),
                                     QStringLiteral("1000"), QStringLiteral("C:\\dir"), QStringLiteral("C:dir"),
                                     QStringLiteral("x\\ y"), QStringLiteral("it's"), QStringLiteral("its"),
                                     QStringLiteral("a_b"), QStringLiteral("axb"), QStringLiteral("[x]"),
                                     QStringLiteral("x"), QStringLiteral("cats and dogs"),
                                     QStringLiteral("cats or dogs"), longTitle(QStringLiteral("尾")),
                                     longTitle(QStringLiteral("头"))})
            m_searchable->addRow(1, 0, title, Value());
    }
    void cleanupTestCase()
    {
        m_six.reset();
        m_searchable.reset();
    }

    void selectsExactlyTheNamedRows_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("titles");
        const QStringList all{"abc", "xabc", "abcx", "aXc", "ABC", "a%c"};
        QTest::newRow("empty: every row") << "" << all;
        QTest::newRow("integer = as number") << "分组='3'" << QStringList{"abc", "aXc"};
        QTest::newRow("integer = leading zero") << "分组='03'" << QStringList{"abc", "aXc"};
        // The row with a null group is not listed, so null is not taken as 0.
        QTest::newRow("integer = 0 is not null") << "分组='0'" << QStringList{"a%c"};
        // Of the six groups 3, 30, 13, 3, null and 0, this lists 30, 13 and 0; the null row fails
        // <> as well as =.
        QTest::newRow("integer <> skips null") << "分组<>'3'" << QStringList{"xabc", "abcx", "a%c"};
        QTest::newRow("text =") << "标题='xabc'" << QStringList{"xabc"};
        // Only "aXc" has an empty text; the null text of "ABC" does not equal ''.
        QTest::newRow("text = empty") << "内容=''" << QStringList{"aXc"};
        QTest::newRow("text <> skips null") << "内容<>'丙丁'" << QStringList{"abc", "xabc", "aXc", "a%c"};
        QTest::newRow("=true") << "筛选=true" << QStringList{"abc", "abcx"};
        // like ignores letter case, so "ABC" matches; without a % the whole title must match,
        // which leaves out "xabc" and "abcx".
        QTest::newRow("like whole text") << "标题 like abc" << QStringList{"abc", "ABC"};
        QTest::newRow("like % in front") << "标题 like %abc" << QStringList{"abc", "xabc", "ABC"};
        QTest::newRow("like % behind") << "标题 like abc%" << QStringList{"abc", "abcx", "ABC"};
        QTest::newRow("like % both") << "标题 like %abc%" << QStringList{"abc", "xabc", "abcx", "ABC"};
        // An unescaped % in the pattern is a wildcard, so "a%c" matches "aXc" and also the title
        // "a%c" itself.
        QTest::newRow("like % in the middle") << "标题 like a%c" << QStringList{"abc", "aXc", "ABC", "a%c"};
        QTest::newRow("like % alone") << "标题 like %" << all;
        QTest::newRow("like chinese") << "内容 like %甲%" << QStringList{"abc", "xabc"};
        // "aXc" has an empty text and "ABC" a null one; neither contains abc.
        QTest::newRow("like skips null") << "内容 like %abc%" << QStringList{"xabc", "a%c"};
        QTest::newRow("and: group and like") << "分组='3' and 内容 like %甲%" << QStringList{"abc"};
        QTest::newRow("and: group and mark") << "分组='3' and 筛选=true" << QStringList{"abc"};
        QTest::newRow("or: mark or group") << "筛选=true or 分组='0'" << QStringList{"abc", "abcx", "a%c"};
        QTest::newRow("or: title or text") << "标题 like %abc% or 内容 like %abc%"
                                           << QStringList{"abc", "xabc", "abcx", "ABC", "a%c"};
    }
    void selectsExactlyTheNamedRows()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, titles);
        store::TableView entries(m_six->connection, kEntriesTable);

        // Given while open, and given while closed and applied by the open.
        entries.open();
        entries.setFilter(filter);
        QCOMPARE(shownColumn(entries), titles);
        QCOMPARE(entries.rowCount(), titles.size());
        entries.close();
        entries.open();
        QCOMPARE(entries.filter(), filter);
        QCOMPARE(shownColumn(entries), titles);

        // Here the filter is set before the first open, and open is what applies it.
        store::TableView fresh(m_six->connection, kEntriesTable);
        fresh.setFilter(filter);
        fresh.open();
        QCOMPARE(shownColumn(fresh), titles);
        // The first listed row is number 1 after opening, and -1 when the filter lists nothing.
        QCOMPARE(fresh.rowNumber(), titles.isEmpty() ? -1 : 1);
    }

    // A filter that adds conditions to the one in force looks only at the
    // listed rows; it lists what the whole table gives it.
    void aNarrowerFilterListsWhatAFreshViewLists_data()
    {
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("wider");
        QTest::addColumn<QString>("narrower");
        QTest::newRow("from no filter") << "" << "" << "标题 like %abc%";
        QTest::newRow("group, then a search in it") << "" << "分组='3'" << "分组='3' and 内容 like %甲%";
        // Each case sorts the view, gives it the wider filter and opens it, then switches to the
        // narrower one; the listed rows and the row number must match a view that opened with the
        // narrower filter.
        QTest::newRow("sorted descending") << "标题 DESC" << "分组='3'" << "分组='3' and 标题 like %a%";
        QTest::newRow("conditions in another order") << "标题 ASC" << "筛选=true and 分组='3'"
                                                     << "分组='3' and 标题 like %c% and 筛选=true";
        // These last three are not real narrowings: a different group, an added or, and an or
        // turned into an and. The view must still reach the whole table's answer, not filter only
        // the rows it already lists.
        QTest::newRow("another group") << "" << "分组='3'" << "分组='30' and 标题 like %abc%";
        QTest::newRow("or is not narrower") << "" << "标题 like %abc%" << "标题 like %abc% or 内容 like %abc%";
        QTest::newRow("from or to and") << "" << "标题 like %abc% or 分组='0'" << "标题 like %abc% and 分组='0'";
    }
    void aNarrowerFilterListsWhatAFreshViewLists()
    {
        QFETCH(QString, sort);
        QFETCH(QString, wider);
        QFETCH(QString, narrower);
        store::TableView entries(m_six->connection, kEntriesTable);
        entries.setSort(sort);
        entries.setFilter(wider);
        entries.open();
        entries.setFilter(narrower);

        store::TableView fresh(m_six->connection, kEntriesTable);
        fresh.setSort(sort);
        fresh.setFilter(narrower);
        fresh.open();
        QCOMPARE(shownColumn(entries), shownColumn(fresh));
        QCOMPARE(entries.rowNumber(), fresh.rowNumber());
    }

    // A row stored through the view stays where it was put until the order
    // is applied again; a narrower filter applies it.
    void aNarrowerFilterSortsARowStoredSince()
    {
        ConnectedNotebook notebook;
        notebook.addTitles({"b abc", "d abc", "c"});
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.setSort(QStringLiteral("标题 ASC"));
        entries.open();
        // The appended title sorts first under "标题 ASC", but after the post it stays at the end of
        // the list.
        entries.append();
        entries.setValue(entry::kTitle, QStringLiteral("a abc"));
        entries.post();
        QCOMPARE(shownColumn(entries), (QStringList{"b abc", "c", "d abc", "a abc"}));
        // A new filter applies the sort again, so "a abc" moves to the front and "c" drops out.
        entries.setFilter(QStringLiteral("标题 like %abc%"));
        QCOMPARE(shownColumn(entries), (QStringList{"a abc", "b abc", "d abc"}));
    }

    void moveToListLeavesOutTheAllGroup()
    {
        m_six->setGroups({{0, "全部"}, {1, "笔记"}, {2, "全部的"}, {3, "工作"}});
        store::TableView moveTo(m_six->connection, kGroupsTable);
        // The comparison is against the exact text, so "全部的" stays in the list and only the group
        // named "全部" is left out.
        moveTo.setFilter(QStringLiteral("分组<>'全部'"));
        moveTo.open();
        // The 分组 filter above selects by the column read here as group::kName; the ids show the
        // rows kept are 1, 2 and 3.
        QCOMPARE(shownColumn(moveTo, group::kName), (QStringList{"笔记", "全部的", "工作"}));
        QCOMPARE(shownColumn(moveTo, group::kId), (QStringList{"1", "2", "3"}));
    }

    void unknownTextIsAnErrorAndChangesNothing_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("no operator") << "分组";
        QTest::newRow("unquoted value") << "分组=3";
        QTest::newRow("unclosed quote") << "分组='3";
        QTest::newRow("no column") << "='3'";
        QTest::newRow("other operator") << "分组>'3'";
        // Only true is known after =; false and anything that runs on after true are errors.
        QTest::newRow("=false") << "筛选=false";
        QTest::newRow("=true with more") << "筛选=trueish";
        QTest::newRow("like without pattern") << "标题 like";
        QTest::newRow("no joiner") << "分组='3' 筛选=true";
        QTest::newRow("dangling and") << "分组='3' and";
        // and and or may not be mixed in one filter, in either order.
        QTest::newRow("and then or") << "分组='3' and 筛选=true or 标题 like a";
        QTest::newRow("or then and") << "分组='3' or 筛选=true and 标题 like a";
        QTest::newRow("unknown column") << "不存在='1'";
        QTest::newRow("unknown column in like") << "分组='3' and 不存在 like %a%";
        // The value of an integer column must read as a number; '03' is accepted above, but 'abc'
        // is not.
        QTest::newRow("not a number for an integer column") << "分组='abc'";
    }
    void unknownTextIsAnErrorAndChangesNothing()
    {
        QFETCH(QString, filter);
        store::TableView entries(m_six->connection, kEntriesTable);
        entries.setFilter(QStringLiteral("分组='3'"));
        entries.open();
        // Moving to the second row gives a position that a failed setFilter must keep.
        entries.next();

        QVERIFY_THROWS_EXCEPTION(store::DataError, entries.setFilter(filter));
        QCOMPARE(entries.filter(), QStringLiteral("分组='3'"));
        QCOMPARE(shownColumn(entries), (QStringList{"abc", "aXc"}));
        QCOMPARE(entries.rowNumber(), 2);

        // A closed view refuses it at the latest when it opens; it never opens
        // onto every row.
        store::TableView closed(m_six->connection, kEntriesTable);
        // The bad filter may throw from setFilter or from open; either way the view must stay
        // Closed with no rows.
        try {
            closed.setFilter(filter);
            closed.open();
            QFAIL("the filter was accepted");
        } catch (const store::DataError& e) {
            QVERIFY(!e.message().isEmpty());
        }
        QCOMPARE(closed.state(), store::ViewState::Closed);
        QCOMPARE(closed.rowCount(), 0);
    }

    // A search text goes into the filter through likeLiteral(), and into the
    // marking statement through sqlContainsPattern(); both select exactly the
    // rows whose title contains the text, whatever it holds.
    void searchTextIsTakenLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("blank") << "a b" << QStringList{"a b"};
        QTest::newRow("percent") << "0%" << QStringList{"100%"};
        QTest::newRow("percent alone") << "%" << QStringList{"100%"};
        QTest::newRow("backslash") << "\\" << QStringList{"C:\\dir", "x\\ y"};
        QTest::newRow("backslash inside") << ":\\d" << QStringList{"C:\\dir"};
        QTest::newRow("backslash and blank") << "\\ " << QStringList{"x\\ y"};
        QTest::newRow("quote") << "'" << QStringList{"it's"};
        QTest::newRow("underscore") << "_" << QStringList{"a_b"};
        QTest::newRow("brackets") << "[x]" << QStringList{"[x]"};
        QTest::newRow("closing bracket") << "]" << QStringList{"[x]"};
        QTest::newRow("word and") << "and" << QStringList{"cats and dogs"};
        QTest::newRow("word or") << "or" << QStringList{"cats or dogs"};
        QTest::newRow("blanks around or") << " or " << QStringList{"cats or dogs"};
        QTest::newRow("filter words") << "s and d" << QStringList{"cats and dogs"};
        QTest::newRow("10,000 characters") << longTitle(QStringLiteral("尾")) << QStringList{longTitle("尾")};
    }
    void searchTextIsTakenLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        ConnectedNotebook& notebook = *m_searchable;
        // The cases share this notebook and each one marks rows, so the marks are cleared first so
        // that only this case's marks are counted.
        notebook.exec(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选 = 0"));
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();

        // The three ways the search puts a text into a filter.
        const QString k = store::likeLiteral(text);
        for (const QString& filter : {QStringLiteral("标题 like %") + k + QStringLiteral("%"),
                                      QStringLiteral("分组='1' and 标题 like %") + k + QStringLiteral("%"),
                                      QStringLiteral("标题 like %") + k + QStringLiteral("% or 内容 like %") + k
                                          + QStringLiteral("%")}) {
            entries.setFilter(filter);
            QCOMPARE(shownColumn(entries), titles);
        }

        store::Query mark;
        mark.setConnection(&notebook.connection);
        mark.setText(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选 = 1 WHERE 分组 = ?1 AND 标题 LIKE ?2 ESCAPE '\\'"));
        // execute returns the number of rows updated, which must equal the number of titles the
        // filters listed.
        QCOMPARE(mark.execute({1, store::sqlContainsPattern(text)}), titles.size());
        QStringList marked;
        // Reading in rowid order gives insertion order, which is the order of the expected titles.
        for (const QStringList& row : notebook.rows(QStringLiteral("SELECT 标题 FROM 墨笺锦匣 WHERE 筛选 ORDER BY rowid")))
            marked << row[0];
        QCOMPARE(marked, titles);
    }

private:
    // Returns 9999 copies of one character followed by `last`, 10,000 characters in all. The two
    // long titles differ only in their final character, so searching for one must not list the
    // other.
    static QString longTitle(const QString& last) { return QString(9999, QChar(0x5B57)) + last; }
};

MJJX_TEST(FilterTest)
#include "FilterTest.moc"
