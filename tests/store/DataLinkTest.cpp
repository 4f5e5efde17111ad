#include "StoreFixture.h"

#include "store/views/DataSource.h"
#include "support/TestMain.h"

#include <QTest>

#include <memory>
#include <optional>

namespace {

// The least a bound control does: show its column of the current row, and
// when the user types, put the view into edit state and keep the typed text
// until the view collects it.
class FakeControl : public store::DataLink {
public:
    explicit FakeControl(QString column) : m_column(std::move(column)) {}

    void type(const QString& text)
    {
        view()->edit();
        m_typed = text;
        m_shown = text;
    }
    const QString& shown() const { return m_shown; }
    bool hasPending() const { return m_typed.has_value(); }
    int updates = 0;

    void viewChanged(store::ViewEvent event, const QString& column) override
    {
        if (event == store::ViewEvent::Record && !column.isEmpty() && column != m_column)
            return;
        if (event == store::ViewEvent::State)
            return;
        m_typed.reset();
        const store::TableView* v = view();
        m_shown = v && v->isOpen() ? v->asText(m_column) : QString();
    }
    void updateRecord() override
    {
        ++updates;
        if (m_typed) {
            const QString text = *m_typed;
            m_typed.reset();
            view()->setValue(m_column, text);
        }
    }

private:
    QString m_column;
    QString m_shown;
    std::optional<QString> m_typed;
};

}  // namespace

// The binding core: a data source joins a view to its controls; they follow
// the view, and the view collects what was typed into them before it posts.
class DataLinkTest : public QObject {
    Q_OBJECT

    // One notebook for every case (a keyed file is slow to open); each case
    // puts its own entries in place.
    std::unique_ptr<ConnectedNotebook> m_notebook;

private slots:
    void initTestCase() { m_notebook = std::make_unique<ConnectedNotebook>(); }
    void cleanupTestCase() { m_notebook.reset(); }

    void controlFollowsEveryMoveAndChange()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({});
        notebook.addEntry(1, QStringLiteral("乙"), QStringLiteral("乙文"));
        notebook.addEntry(1, QStringLiteral("甲"), QStringLiteral("甲文"));
        notebook.addEntry(2, QStringLiteral("丙"), QStringLiteral("丙文"));
        store::TableView entries(notebook.connection, kEntriesTable);
        store::DataSource source(&entries);
        FakeControl text(entry::kText);
        text.setDataSource(&source);
        QCOMPARE(text.shown(), QString());

        entries.open();
        QCOMPARE(text.shown(), QStringLiteral("乙文"));
        entries.next();
        QCOMPARE(text.shown(), QStringLiteral("甲文"));
        entries.moveBy(5);
        QCOMPARE(text.shown(), QStringLiteral("丙文"));
        entries.prior();
        QCOMPARE(text.shown(), QStringLiteral("甲文"));
        entries.first();
        QCOMPARE(text.shown(), QStringLiteral("乙文"));
        entries.setSort(QStringLiteral("标题 ASC"));
        QCOMPARE(text.shown(), QStringLiteral("丙文"));
        entries.setFilter(QStringLiteral("分组='1'"));
        QCOMPARE(text.shown(), QStringLiteral("甲文"));
        QVERIFY(entries.locate(entry::kTitle, QStringLiteral("乙")));
        QCOMPARE(text.shown(), QStringLiteral("乙文"));

        // A value written through the view shows at once.
        entries.edit();
        entries.setValue(entry::kText, QStringLiteral("改"));
        QCOMPARE(text.shown(), QStringLiteral("改"));
        entries.cancel();
        QCOMPARE(text.shown(), QStringLiteral("乙文"));

        entries.insert();
        QCOMPARE(text.shown(), QString());
        entries.cancel();
        QCOMPARE(text.shown(), QStringLiteral("乙文"));
        entries.remove();
        QCOMPARE(text.shown(), QStringLiteral("甲文"));
        entries.remove();
        QCOMPARE(text.shown(), QString());
        entries.setFilter(QString());
        QCOMPARE(text.shown(), QStringLiteral("丙文"));
        entries.close();
        QCOMPARE(text.shown(), QString());
    }

    // Typed text reaches the row with the post, or with the settle before a
    // move, a new row or another filter; the rows it did not belong to keep
    // their values.
    void pendingValueIsCollected_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("post") << "post";
        QTest::newRow("next") << "next";
        QTest::newRow("prior") << "prior";
        QTest::newRow("insert") << "insert";
        QTest::newRow("filter") << "filter";
    }
    void pendingValueIsCollected()
    {
        QFETCH(QString, how);
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一", "二", "三"});
        store::TableView entries(notebook.connection, kEntriesTable);
        store::DataSource source(&entries);
        FakeControl title(entry::kTitle), text(entry::kText);
        title.setDataSource(&source);
        text.setDataSource(&source);
        entries.open();
        entries.next();

        title.type(QStringLiteral("二改"));
        text.type(QStringLiteral("正文"));
        QCOMPARE(entries.state(), store::ViewState::Edit);
        QCOMPARE(notebook.rows(QStringLiteral("SELECT 标题 FROM 墨笺锦匣 WHERE rowid = 2")),
                 (QList<QStringList>{{"二"}}));

        if (how == "post")
            entries.post();
        else if (how == "next")
            entries.next();
        else if (how == "prior")
            entries.prior();
        else if (how == "insert")
            entries.insert();
        else
            entries.setFilter(QStringLiteral("分组='1'"));

        QVERIFY(!title.hasPending());
        QVERIFY(!text.hasPending());
        QCOMPARE(notebook.rows(QStringLiteral("SELECT 标题, 内容 FROM 墨笺锦匣 ORDER BY rowid")),
                 (QList<QStringList>{{"一", ""}, {"二改", "正文"}, {"三", ""}}));
        const QString expected = how == "post"   ? QStringLiteral("二改")
                               : how == "next"   ? QStringLiteral("三")
                               : how == "insert" ? QString()
                                                 : QStringLiteral("一");
        QCOMPARE(title.shown(), expected);
    }

    // A control typed into and then reverted by the view's cancel hands
    // nothing over; the row stays as it was.
    void cancelDropsWhatWasTyped()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一"});
        store::TableView entries(notebook.connection, kEntriesTable);
        store::DataSource source(&entries);
        FakeControl title(entry::kTitle);
        title.setDataSource(&source);
        entries.open();
        title.type(QStringLiteral("改"));
        entries.cancel();
        QCOMPARE(title.shown(), QStringLiteral("一"));
        QVERIFY(!title.hasPending());
        entries.edit();
        entries.post();
        QCOMPARE(notebook.scalar(QStringLiteral("SELECT 标题 FROM 墨笺锦匣")).toText(), QStringLiteral("一"));
    }

    // Controls, sources and views may go away in any order.
    void partsGoAwayInAnyOrder()
    {
        ConnectedNotebook& notebook = *m_notebook;
        notebook.replaceEntries({"一"});
        FakeControl title(entry::kTitle);
        {
            auto entries = std::make_unique<store::TableView>(notebook.connection, kEntriesTable);
            store::DataSource source(entries.get());
            title.setDataSource(&source);
            entries->open();
            QCOMPARE(title.shown(), QStringLiteral("一"));
            {
                FakeControl other(entry::kTitle);
                other.setDataSource(&source);
            }
            entries->next();  // the control that went away is not told
            entries.reset();
            QCOMPARE(source.view(), nullptr);
            QCOMPARE(title.view(), nullptr);
            QCOMPARE(title.shown(), QString());
        }
        QCOMPARE(title.dataSource(), nullptr);
    }
};

MJJX_TEST(DataLinkTest)
#include "DataLinkTest.moc"
