/*
 * Checks that LIKE ignores letter case across scripts, on one notebook with thirteen titles that
 * all cases share. The data-driven case matches a pattern through a view's filter. It then marks
 * the same rows with an SQL UPDATE using LIKE and reads them back through a filter on the mark
 * column, so both routes must give the same titles in the same order. The second case keeps its
 * patterns in a temporary table so that LIKE reads them row by row, with and without ESCAPE.
 */
#include "StoreFixture.h"

#include "store/engine/Query.h"
#include "store/engine/Sqlite.h"
#include "support/TestMain.h"

#include <QTest>

#include <memory>

// `like` ignores letter case in every script, and a view's filter and SQL's
// like() on the same connection select the same rows.
class CaseInsensitiveLikeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ConnectedNotebook> m_notebook;  // shared: the cases reset the marks they set

private slots:
    void initTestCase()
    {
        m_notebook = std::make_unique<ConnectedNotebook>();
        // Titles come in case variants: the Kelvin sign pairs with K, capital sharp s with ß, and
        // the uppercase Σ with both σ and ς, which the final-sigma row relies on.
        m_notebook->addTitles({"笔记本", "Kelvin", "KELVIN", QString::fromUtf8("\u212Aelvin"), "Straße", "STRAẞE",
                               "Москва", "МОСКВА", "мОсКвА", "ΣΟΦΟΣ", "σοφοσ", "Qt编程Guide", "QT编程指南"});
    }
    void cleanupTestCase() { m_notebook.reset(); }

    void filterAndStatementSelectTheSameRows_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("titles");
        // These titles differ only in their first letter, so a pattern that matches one of them
        // regardless of case must match all three.
        const QStringList kelvins{"Kelvin", "KELVIN", QString::fromUtf8("\u212Aelvin")};
        const QStringList moscow{"Москва", "МОСКВА", "мОсКвА"};
        QTest::newRow("chinese") << "%笔记%" << QStringList{"笔记本"};
        QTest::newRow("latin, kelvin sign") << "%kelvin%" << kelvins;
        QTest::newRow("kelvin sign in the pattern") << QString::fromUtf8("\u212AELVIN") << kelvins;
        // Only the Kelvin titles hold a k in any form, so the single-letter pattern still picks
        // exactly these three.
        QTest::newRow("one letter with three forms") << "%k%" << kelvins;
        QTest::newRow("sharp s") << "%straße%" << QStringList{"Straße", "STRAẞE"};
        // With no trailing % the title must end with the matched letters, and both sharp-s titles
        // do.
        QTest::newRow("capital sharp s") << "%STRAẞE" << QStringList{"Straße", "STRAẞE"};
        QTest::newRow("cyrillic lower") << "%москва%" << moscow;
        QTest::newRow("cyrillic upper, start") << "МОСК%" << moscow;
        QTest::newRow("greek final sigma") << "%σοφος%" << QStringList{"ΣΟΦΟΣ", "σοφοσ"};
        QTest::newRow("latin around han") << "%qt编程g%" << QStringList{"Qt编程Guide"};
        // With no leading % only titles that begin with qt in some case match.
        QTest::newRow("latin then han") << "qt编程%" << QStringList{"Qt编程Guide", "QT编程指南"};
        QTest::newRow("han inside") << "%编程%" << QStringList{"Qt编程Guide", "QT编程指南"};
        // The extra s makes the pattern longer than any Kelvin title, so no row matches and the
        // mark UPDATE must report 0.
        QTest::newRow("no match") << "%kelvins%" << QStringList{};
    }
    void filterAndStatementSelectTheSameRows()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, titles);
        ConnectedNotebook& notebook = *m_notebook;
        // The marks left by earlier rows are cleared first, or the mark filter below would also
        // show their titles.
        notebook.exec(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选 = 0"));

        store::TableView entries(notebook.connection, kEntriesTable);
        entries.setFilter(QStringLiteral("标题 like ") + pattern);
        entries.open();
        QCOMPARE(shownColumn(entries), titles);

        // The same pattern in SQL, marking the rows, then read through the
        // mark filter of a reopened view.
        store::Query mark;
        mark.setConnection(&notebook.connection);
        mark.setText(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选 = 1 WHERE 标题 LIKE ?1"));
        // The count that execute returns must equal the number of expected titles, before the rows
        // are read back.
        QCOMPARE(mark.execute({pattern}), titles.size());
        // The view is closed before its filter changes and then reopened, so its rows are read
        // again under the mark filter.
        entries.close();
        entries.setFilter(QStringLiteral("筛选=true"));
        entries.open();
        QCOMPARE(shownColumn(entries), titles);
    }

    // A pattern that differs from row to row is read afresh for each row,
    // with and without an escape character.
    void patternFromAColumnIsReadForEveryRow()
    {
        store::Query query;
        query.setConnection(&m_notebook->connection);
        query.setText(QStringLiteral("CREATE TEMP TABLE patterns (pattern TEXT, text TEXT)"));
        query.execute();
        query.setText(QStringLiteral("INSERT INTO patterns VALUES (?1, ?2)"));
        // Each pair is a pattern and a text. Plain LIKE gives a% on ABC 1, x% 0, %Б on аб 1, %в 0,
        // and !%% 0 twice, since ! is then an ordinary first character. With ESCAPE '!', !% is a
        // literal %, so %x matches and x does not.
        for (const auto& [pattern, text] : QList<QPair<QString, QString>>{{"a%", "ABC"}, {"x%", "ABC"}, {"%Б", "аб"},
                                                                          {"%в", "аб"}, {"!%%", "%x"}, {"!%%", "x"}})
            query.execute({pattern, text});

        QStringList plain, escaped;
        {
            // The statement lives in its own block so that it is gone before the table is dropped
            // below.
            store::sqlite::Statement select(m_notebook->connection.handle(),
                                            QStringLiteral("SELECT text LIKE pattern, text LIKE pattern ESCAPE '!' "
                                                           "FROM patterns ORDER BY rowid"));
            while (select.step()) {
                plain << select.column(0).toText();
                escaped << select.column(1).toText();
            }
        }
        // The LIKE results are read as text, so they are compared as the strings 1 and 0.
        QCOMPARE(plain, (QStringList{"1", "0", "1", "0", "0", "0"}));
        QCOMPARE(escaped, (QStringList{"1", "0", "1", "0", "1", "0"}));
        query.setText(QStringLiteral("DROP TABLE patterns"));
        query.execute();
    }
};

MJJX_TEST(CaseInsensitiveLikeTest)
#include "CaseInsensitiveLikeTest.moc"
