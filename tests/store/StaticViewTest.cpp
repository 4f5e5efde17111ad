#include "StoreFixture.h"

#include "store/engine/DataError.h"
#include "store/engine/Query.h"
#include "store/notebook/Schema.h"
#include "support/TestMain.h"

#include <QTest>

#include <algorithm>
#include <memory>

namespace settingColumn = store::schema::settings;

// A view shows its table as it was when opened, with its own changes only;
// what others change shows after it is closed and opened again.
class StaticViewTest : public QObject {
    Q_OBJECT

    // One notebook for every case (a keyed file is slow to open); each case
    // puts its own entries in place.
    std::unique_ptr<ConnectedNotebook> m_notebook;

private slots:
    void initTestCase() { m_notebook = std::make_unique<ConnectedNotebook>(); }
    void cleanupTestCase() { m_notebook.reset(); }

    void othersChangesShowAfterReopening_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("after");
        const QList<QPair<QString, QStringList>> changes{{"update", {"一", "二改", "三"}},
                                                         {"insert", {"一", "二", "三", "四"}},
                                                         {"delete", {"一", "三"}}};
        for (const char* source : {"statement", "other view", "other connection"}) {
            for (const auto& [change, after] : changes)
                QTest::addRow("%s: %s", source, qPrintable(change)) << QString::fromLatin1(source) << change << after;
        }
    }
    void othersChangesShowAfterReopening()
    {
        QFETCH(QString, source);
        QFETCH(QString, change);
        QFETCH(QStringList, after);
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一", "二", "三"});
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.open();
        entries.next();

        const QString sql = change == "update" ? QStringLiteral("UPDATE 墨笺锦匣 SET 标题 = '二改' WHERE 标题 = '二'")
                          : change == "insert" ? QStringLiteral("INSERT INTO 墨笺锦匣 (分组, 标题) VALUES (1, '四')")
                                               : QStringLiteral("DELETE FROM 墨笺锦匣 WHERE 标题 = '二'");
        if (source == "statement") {
            store::Query query;
            query.setConnection(&notebook.connection);
            query.setText(sql);
            QCOMPARE(query.execute(), 1);
        } else if (source == "other connection") {
            notebook.exec(sql);
        } else {
            store::TableView other(notebook.connection, kEntriesTable);
            other.open();
            QVERIFY(other.locate(entry::kTitle, QStringLiteral("二")));
            if (change == "update") {
                other.edit();
                other.setValue(entry::kTitle, QStringLiteral("二改"));
                other.post();
            } else if (change == "insert") {
                other.append();
                other.setValue(entry::kGroup, 1);
                other.setValue(entry::kTitle, QStringLiteral("四"));
                other.post();
            } else {
                other.remove();
            }
            QCOMPARE(shownColumn(other), after);
        }

        QCOMPARE(shownColumn(entries), (QStringList{"一", "二", "三"}));
        QCOMPARE(entries.rowNumber(), 2);
        QCOMPARE(entries.asText(entry::kTitle), QStringLiteral("二"));
        entries.close();
        entries.open();
        QCOMPARE(shownColumn(entries), after);
        QCOMPARE(entries.rowNumber(), 1);
    }

    // The search's two statements, as the marking runs them: the view under
    // the mark filter shows the old marks until it is reopened.
    void markFilterShowsNewMarksAfterReopening()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({});
        notebook.addRow(3, 1, "旧", "");
        notebook.addRow(3, 0, "甲abc", "");
        notebook.addRow(3, 0, "乙", "内容ABC");
        notebook.addRow(4, 0, "丙abc", "");
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.setFilter(QStringLiteral("筛选=true"));
        entries.open();
        QCOMPARE(shownColumn(entries), QStringList{"旧"});

        store::Query query;
        query.setConnection(&notebook.connection);
        query.setText(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选=0 WHERE 筛选"));
        QCOMPARE(query.execute(), 1);
        query.setText(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选=1 WHERE 分组=?1 and (标题 like ?2 or 内容 like ?2)"));
        QCOMPARE(query.execute({3, QStringLiteral("%abc%")}), 2);
        QCOMPARE(shownColumn(entries), QStringList{"旧"});
        QVERIFY(entries.asBool(entry::kMark));

        entries.close();
        entries.open();
        QCOMPARE(shownColumn(entries), (QStringList{"甲abc", "乙"}));
    }

    // Whatever a parameter holds, a statement runs alone.
    void statementRunsOneStatementOnly()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一", "二"});
        store::Query query;
        QVERIFY_THROWS_EXCEPTION(store::DataError, query.execute());  // no connection yet
        query.setConnection(&notebook.connection);
        query.setText(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选=1; DELETE FROM 墨笺锦匣"));
        QVERIFY_THROWS_EXCEPTION(store::DataError, query.execute());
        QCOMPARE(notebook.count(kEntriesTable), 2);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣 WHERE 筛选")).toInteger(), 0);

        const QString text = QStringLiteral("x'); DELETE FROM 墨笺锦匣; --");
        query.setText(QStringLiteral("UPDATE 墨笺锦匣 SET 内容 = ?1 WHERE 标题 = ?2"));
        QCOMPARE(query.execute({text, QStringLiteral("一")}), 1);
        QCOMPARE(notebook.count(kEntriesTable), 2);
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT 内容 FROM 墨笺锦匣 WHERE 标题 = '一'")).toText(), text);

        query.setText(QStringLiteral("UPDATE 墨笺锦匣 SET 不存在 = 1"));
        QVERIFY_THROWS_EXCEPTION(store::DataError, query.execute());
    }

    // Texts of every length come back as stored, wherever the view keeps
    // them (in the cell, in a block shared with other texts, in one of their
    // own), and a cell taken out of the view keeps its text after the view is
    // gone.
    void textsComeBackWholeAndOutliveTheView()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.exec(QStringLiteral("DELETE FROM 墨笺锦匣"));
        QStringList texts{QString(), QStringLiteral("短"), QString(22, QLatin1Char('x')),
                          QString(23, QLatin1Char('y')), QString(300000, QChar(0x4E2D))};
        // Enough text to fill several blocks, with a different text in each row.
        for (int i = 0; i < 200; ++i)
            texts << QStringLiteral("第%1条").arg(i).repeated(300);
        for (const QString& text : texts)
            notebook.addEntry(1, text.left(40), text);
        std::vector<store::Value> taken;
        {
            store::TableView entries(notebook.connection, kEntriesTable);
            entries.open();
            QCOMPARE(shownColumn(entries, entry::kText), texts);
            const int column = entries.columnIndex(entry::kText);
            for (int row = 0; row < entries.displayRowCount(); ++row)
                taken.push_back(entries.displayValue(row, column));
        }
        QCOMPARE(int(taken.size()), texts.size());
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(taken[std::size_t(i)].toText(), texts[i]);
    }

    // The read tells how far it has come: from none to every row, never
    // backwards; a failure in the one told leaves the view closed.
    void theReadReportsItsProgress()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.exec(QStringLiteral("DELETE FROM 墨笺锦匣"));
        notebook.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9000) "
                                     "INSERT INTO 墨笺锦匣 (分组, 标题) SELECT 1, 't' || i FROM n"));
        // Fewer rows than the largest rowid: the count read ends below it.
        notebook.exec(QStringLiteral("DELETE FROM 墨笺锦匣 WHERE rowid % 3 = 0"));
        const qint64 rows = notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣")).toInteger();
        const qint64 largestId = notebook.scalar(QStringLiteral("SELECT max(rowid) FROM 墨笺锦匣")).toInteger();

        QList<qint64> reads;
        store::TableView entries(notebook.connection, kEntriesTable);
        entries.setReadProgress([&](qint64 read, qint64 expected) {
            QCOMPARE(expected, largestId);
            reads << read;
        });
        entries.open();
        QVERIFY(reads.size() >= 3);
        QCOMPARE(reads.first(), 0);
        QCOMPARE(reads.last(), rows);
        QVERIFY(std::is_sorted(reads.begin(), reads.end()));
        QCOMPARE(entries.rowCount(), int(rows));

        entries.close();
        entries.setReadProgress([](qint64 read, qint64) {
            if (read > 0)
                throw store::DataError(QStringLiteral("读到一半"));
        });
        QVERIFY_THROWS_EXCEPTION(store::DataError, entries.open());
        QVERIFY(!entries.isOpen());
        entries.setReadProgress({});
        entries.open();
        QCOMPARE(entries.rowCount(), int(rows));
    }

    // Disconnecting closes every view and drops what was pending; after
    // connecting again each view opens with its filter and sort.
    void disconnectingClosesEveryView()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"乙", "甲"}, 1);
        notebook.addTitles({"丙"}, 2);
        store::TableView entries(notebook.connection, kEntriesTable);
        store::TableView groups(notebook.connection, kGroupsTable);
        store::TableView settings(notebook.connection, kSettingsTable);
        entries.setFilter(QStringLiteral("分组='1'"));
        entries.setSort(QStringLiteral("标题 ASC"));
        for (store::TableView* view : {&entries, &groups, &settings})
            view->open();
        settings.edit();
        settings.setValue(settingColumn::kWidth, 500);

        notebook.connection.disconnect();
        for (store::TableView* view : {&entries, &groups, &settings}) {
            QCOMPARE(view->state(), store::ViewState::Closed);
            QVERIFY_THROWS_EXCEPTION(store::DataError, view->asText(store::schema::entries::kGroup));
            QVERIFY_THROWS_EXCEPTION(store::DataError, view->open());
        }
        QCOMPARE(notebook.setting(settingColumn::kWidth).toInteger(), 878);

        // The same text again is no change; another one waits for a disconnect.
        notebook.connection.setConnectionText(notebook.connectionText());
        notebook.connection.connect();
        QVERIFY_THROWS_EXCEPTION(store::DataError, notebook.connection.setConnectionText(QStringLiteral("x")));
        notebook.connection.setConnectionText(notebook.connectionText());

        for (store::TableView* view : {&entries, &groups, &settings})
            view->open();
        QCOMPARE(entries.filter(), QStringLiteral("分组='1'"));
        QCOMPARE(entries.sort(), QStringLiteral("标题 ASC"));
        QCOMPARE(shownColumn(entries), (QStringList{"甲", "乙"}));
        QCOMPARE(settings.asInteger(settingColumn::kWidth), 878);
        QCOMPARE(groups.asText(group::kName), QStringLiteral("全部"));
    }
};

MJJX_TEST(StaticViewTest)
#include "StaticViewTest.moc"
