#include "store/notebook/NotebookConnection.h"
#include "store/files/Compaction.h"
#include "store/notebook/NotebookKey.h"
#include "store/engine/ConnectionSettings.h"
#include "store/notebook/EntrySearch.h"
#include "store/files/Salvage.h"
#include "store/notebook/Schema.h"
#include "store/notebook/SettingsRow.h"
#include "store/engine/Sqlite.h"
#include "support/DamagedNotebook.h"
#include "support/TestMain.h"

#include "StoreFixture.h"

#include <QFileInfo>
#include <QTest>

#include <optional>

using Damage = DamagedNotebook::Damage;
Q_DECLARE_METATYPE(Damage)

namespace {

QStringList allTitles(store::TableView& entries)
{
    QStringList titles = shownColumn(entries);
    titles.sort();
    return titles;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

}  // namespace

// A notebook damaged by a disk, a copy or a sync tool: what can be read is
// shown, the file is never written, and a repaired copy keeps every entry
// that can be read.
class DamagedFileTest : public QObject {
    Q_OBJECT

private slots:
    void damage_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QString>("what");  // part of what the connection tells; empty: nothing beyond the page
        QTest::newRow("a page of entries") << Damage::EntryPage << "";
        QTest::newRow("the end cut off") << Damage::CutEnd << "文件的末尾缺了 2000 字节";
        QTest::newRow("pages cut off") << Damage::CutPages << "文件的末尾缺了至少一页";
    }

    // Every entry that can be read is shown; the connection says what is
    // wrong and how many entries are lost, and nothing tried writes a byte.
    // The same when the start opened the file and read the entries ahead,
    // on a thread of its own.
    void opensWhatCanBeReadAndNeverWrites_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("readAhead");
        for (const bool ahead : {false, true}) {
            const char* how = ahead ? ", read ahead" : "";
            QTest::addRow("a page of entries%s", how) << Damage::EntryPage << "" << ahead;
            QTest::addRow("the end cut off%s", how) << Damage::CutEnd << "文件的末尾缺了 2000 字节" << ahead;
            QTest::addRow("pages cut off%s", how) << Damage::CutPages << "文件的末尾缺了至少一页" << ahead;
        }
    }
    void opensWhatCanBeReadAndNeverWrites()
    {
        QFETCH(Damage, damage);
        QFETCH(QString, what);
        QFETCH(bool, readAhead);
        DamagedNotebook notebook(damage);
        QVERIFY(notebook.readableTitles().size() < notebook.entries());
        {
            store::NotebookConnection connection;
            connection.setConnectionText(notebook.connectionText());
            std::optional<store::NotebookConnectAhead> ahead;
            if (readAhead)
                ahead.emplace(notebook.connectionText());
            connection.connect(ahead ? &*ahead : nullptr);
            store::TableView settings(connection, kSettingsTable);
            store::TableView entries(connection, kEntriesTable);
            store::TableView groups(connection, kGroupsTable);
            settings.open();
            entries.open();
            groups.open();
            QCOMPARE(allTitles(entries), sorted(notebook.readableTitles()));
            QVERIFY(connection.isDamaged());
            QVERIFY(connection.isReadOnly());
            const std::optional<store::FileDamage> found = connection.damage();
            QVERIFY(found);
            QVERIFY2(found->what.contains(what), qPrintable(found->what));
            const qint64 lost = notebook.entries() - notebook.readableTitles().size();
            const qint64 unreadableEntries = store::unreadableRows(*found).entries;
            QVERIFY2(unreadableEntries == lost || unreadableEntries == -1, qPrintable(QString::number(unreadableEntries)));
            if (damage == Damage::EntryPage)
                QCOMPARE(unreadableEntries, lost);

            // A post, a settings store and a search: each refused, naming the file.
            const auto refused = [&](auto&& write) {
                try {
                    write();
                } catch (const store::DataError& error) {
                    QVERIFY2(error.message().contains(notebook.dataFile()), qPrintable(error.message()));
                    QVERIFY2(error.message().contains(QStringLiteral("已损坏")), qPrintable(error.message()));
                    return;
                }
                QFAIL("a write to a damaged file went through");
            };
            entries.first();
            refused([&] {
                entries.edit();
                entries.setValue(entry::kText, QStringLiteral("改了"));
                entries.post();
            });
            QCOMPARE(entries.asText(entry::kText), QStringLiteral("改了"));  // what was typed stays
            entries.cancel();
            store::SettingsRow row(settings);
            refused([&] { row.storeWordWrap(false); });
            settings.cancel();
            // The search marks cannot be written: they are made on what was read.
            store::entrysearch::markMatches(entries, 1, QStringLiteral("条目1"));
            entries.setFilter(store::entrysearch::markFilter());
            const QStringList matching = notebook.readableTitles().filter(QStringLiteral("条目1"));
            QVERIFY(!matching.isEmpty());
            QCOMPARE(allTitles(entries), sorted(matching));
        }
        QVERIFY_THROWS_EXCEPTION(store::DataError,
                                 store::compactDataFile(notebook.dataFile(), notebook.dataFile() + QStringLiteral(".work"),
                                                        store::dataPassword()));
        QCOMPARE(fileBytes(notebook.dataFile()), notebook.damagedBytes());
    }

    void aFirstPageThatCannotBeReadIsNoNotebookOrDamaged()
    {
        DamagedNotebook notebook(Damage::FirstPage);
        store::NotebookConnection connection;
        connection.setConnectionText(notebook.connectionText());
        try {
            connection.connect();
            QFAIL("a notebook without its first page opened");
        } catch (const store::DataError& error) {
            QVERIFY2(error.message().contains(notebook.dataFile()), qPrintable(error.message()));
            QVERIFY2(error.message().contains(QStringLiteral("不是这个程序能打开的数据文件，或者已经损坏")),
                     qPrintable(error.message()));
            QVERIFY2(!error.message().contains(QStringLiteral("密码")), qPrintable(error.message()));
        }
        QCOMPARE(fileBytes(notebook.dataFile()), notebook.damagedBytes());
    }

    // A damaged index is met only by what reads through it: then the
    // connection stops writing, and says so.
    void aDamagedIndexFoundLaterStopsTheWrites()
    {
        DamagedNotebook notebook(Damage::IndexPage);
        QCOMPARE(notebook.readableTitles().size(), notebook.entries());
        {
            store::NotebookConnection connection;
            connection.setConnectionText(notebook.connectionText());
            connection.connect();
            store::TableView entries(connection, kEntriesTable);
            entries.open();
            QCOMPARE(entries.rowCount(), notebook.entries());
            QVERIFY(!connection.isDamaged());
            QVERIFY_THROWS_EXCEPTION(store::DamagedFile,
                                     store::entrysearch::markMatches(entries, 1, QStringLiteral("条目")));
            QVERIFY(connection.isDamaged());
            entries.first();
            entries.edit();
            entries.setValue(entry::kTitle, QStringLiteral("改了"));
            QVERIFY_THROWS_EXCEPTION(store::DataError, entries.post());
        }
        QCOMPARE(fileBytes(notebook.dataFile()), notebook.damagedBytes());
    }

    // The repaired copy lies beside the damaged file, holds every entry that
    // can be read, the groups in their order and the user and settings rows,
    // and passes the integrity check; the damaged file is untouched.
    void aRepairedCopyKeepsWhatCanBeRead_data() { damage_data(); }
    void aRepairedCopyKeepsWhatCanBeRead()
    {
        QFETCH(Damage, damage);
        DamagedNotebook notebook(damage);
        const store::SalvageResult result =
            store::salvageDataFile(notebook.dataFile(), store::dataPassword(), QDate(2026, 12, 13));
        QCOMPARE(result.path, notebook.folder() + QStringLiteral("/mjjx-修复-20261213.dat"));
        QCOMPARE(result.entriesKept, qint64(notebook.readableTitles().size()));
        if (damage == Damage::EntryPage)
            QCOMPARE(result.entriesLost, qint64(notebook.entries() - notebook.readableTitles().size()));
        QCOMPARE(fileBytes(notebook.dataFile()), notebook.damagedBytes());

        store::NotebookConnection connection;
        connection.setConnectionText(store::connectionTextFor(result.path));
        connection.connect();
        QVERIFY(!connection.isDamaged());
        store::TableView entries(connection, kEntriesTable);
        store::TableView groups(connection, kGroupsTable);
        store::TableView users(connection, kUsersTable);
        store::TableView settings(connection, kSettingsTable);
        entries.open();
        groups.open();
        users.open();
        settings.open();
        QCOMPARE(allTitles(entries), sorted(notebook.readableTitles()));
        QCOMPARE(shownColumn(groups, group::kName), (QStringList{"全部", "工作"}));
        QCOMPARE(users.rowCount(), 1);
        QCOMPARE(settings.asInteger(store::schema::settings::kGroup), 1);
        sqlite3* db = connection.handle();
        store::sqlite::Statement check(db, QStringLiteral("PRAGMA integrity_check"));
        QVERIFY(check.step());
        QCOMPARE(check.column(0).toText(), QStringLiteral("ok"));

        // A second repair on the same day takes a name of its own.
        QCOMPARE(store::salvagePathFor(notebook.dataFile(), QDate(2026, 12, 13)),
                 notebook.folder() + QStringLiteral("/mjjx-修复-20261213-2.dat"));
    }
};

MJJX_TEST(DamagedFileTest)
#include "DamagedFileTest.moc"
