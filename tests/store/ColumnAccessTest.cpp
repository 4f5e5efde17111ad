/*
 * Tests how a TableView over the settings table reads and writes columns of its current row. All
 * cases share one notebook. A snapshot table, delivered_settings, is copied once from the settings
 * table as the notebook starts, and deliveredSettings restores the table from it before each case.
 * The cases cover typed reads of stored values, reads of nulls, a post that creates the row in an
 * empty table, writes read back from the file, and DataError for unknown columns or a closed view.
 */
#include "StoreFixture.h"

#include "store/engine/DataError.h"
#include "store/notebook/Schema.h"
#include "support/TestMain.h"

#include <QTest>

#include <memory>

namespace settingColumn = store::schema::settings;

// Reading and writing the columns of the current row: integers, texts and
// booleans, nulls, and columns the table does not have.
class ColumnAccessTest : public QObject {
    Q_OBJECT

    // One notebook for every case (a keyed file is slow to open); each case
    // starts from the delivered settings row.
    std::unique_ptr<ConnectedNotebook> m_notebook;

    // Restores the settings table from the snapshot so that no earlier case's nulls or writes leak
    // in, and returns the shared notebook.
    ConnectedNotebook& deliveredSettings()
    {
        m_notebook->exec(QStringLiteral("DELETE FROM 初始化"));
        m_notebook->exec(QStringLiteral("INSERT INTO 初始化 SELECT * FROM delivered_settings"));
        return *m_notebook;
    }

private slots:
    void initTestCase()
    {
        m_notebook = std::make_unique<ConnectedNotebook>();
        // The snapshot is taken before any case changes the table, so it holds the settings as the
        // notebook starts.
        m_notebook->exec(QStringLiteral("CREATE TABLE delivered_settings AS SELECT * FROM 初始化"));
    }
    void cleanupTestCase() { m_notebook.reset(); }

    void valuesReadAsStored_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flag");
        // Each row names a column and what it reads as integer, text and bool. A nonzero integer
        // reads true, so both 192 and -14 give true, while a text such as 宋体 reads as 0 and false.
        QTest::newRow("integer") << "Left" << qint64(192) << "192" << true;
        QTest::newRow("negative integer") << "Height" << qint64(-14) << "-14" << true;
        QTest::newRow("boolean on") << "自动换行" << qint64(1) << "1" << true;
        QTest::newRow("boolean off") << "最前面" << qint64(0) << "0" << false;
        QTest::newRow("text") << "Name" << qint64(0) << "宋体" << false;
        QTest::newRow("empty text") << "fsBold" << qint64(0) << "" << false;
    }
    void valuesReadAsStored()
    {
        QFETCH(QString, column);
        QFETCH(qint64, integer);
        QFETCH(QString, text);
        QFETCH(bool, flag);
        ConnectedNotebook& notebook = deliveredSettings();
        store::TableView settings(notebook.connection, kSettingsTable);
        settings.open();
        QCOMPARE(settings.asInteger(column), integer);
        QCOMPARE(settings.asText(column), text);
        QCOMPARE(settings.asBool(column), flag);
    }

    // A null reads as 0, the empty text or false, whatever the column's kind.
    void nullReadsAsZeroEmptyOrFalse_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("integer") << "Left";
        QTest::newRow("boolean") << "自动换行";
        QTest::newRow("text") << "Name";
        QTest::newRow("offset") << "指针";
    }
    void nullReadsAsZeroEmptyOrFalse()
    {
        QFETCH(QString, column);
        ConnectedNotebook& notebook = deliveredSettings();
        // The null is written to the file before the view opens, so the view reads it as stored.
        notebook.setSetting(column, store::Value());
        store::TableView settings(notebook.connection, kSettingsTable);
        settings.open();
        QVERIFY(settings.value(column).isNull());
        QCOMPARE(settings.asInteger(column), 0);
        QCOMPARE(settings.asText(column), QString());
        QCOMPARE(settings.asBool(column), false);
    }

    // With no settings row every value reads as empty, and the first edit
    // starts the row that the first post adds.
    void emptySettingsTableGetsItsRowFromTheFirstPost()
    {
        ConnectedNotebook& notebook = deliveredSettings();
        notebook.exec(QStringLiteral("DELETE FROM 初始化"));
        store::TableView settings(notebook.connection, kSettingsTable);
        settings.open();
        // A row number of -1 means the view has no current row, yet every read below still returns
        // an empty value rather than throwing.
        QCOMPARE(settings.rowNumber(), -1);
        QCOMPARE(settings.asInteger(settingColumn::kWidth), 0);
        QCOMPARE(settings.asText(settingColumn::kSort), QString());
        QCOMPARE(settings.asBool(settingColumn::kWordWrap), false);

        // On an empty view, edit moves to Insert rather than Edit, since there is no row to
        // change.
        settings.edit();
        QCOMPARE(settings.state(), store::ViewState::Insert);
        QCOMPARE(settings.asBool(settingColumn::kWordWrap), false);
        // Setting false explicitly makes the column non-null in the new row, as the check after
        // the post confirms.
        settings.setValue(settingColumn::kWordWrap, false);
        settings.setValue(settingColumn::kSearchField, QStringLiteral("综合"));
        settings.post();
        QCOMPARE(notebook.count(kSettingsTable), 1);
        QCOMPARE(notebook.setting(settingColumn::kSearchField).toText(), QStringLiteral("综合"));
        QVERIFY(!notebook.setting(settingColumn::kWordWrap).isNull());
        QCOMPARE(settings.rowNumber(), 1);

        // Later edits change that row; no second one appears.
        settings.edit();
        // Now that the row exists, edit goes to Edit, so the post that follows updates that row
        // instead of adding one.
        QCOMPARE(settings.state(), store::ViewState::Edit);
        settings.setValue(settingColumn::kWidth, 878);
        settings.post();
        QCOMPARE(notebook.count(kSettingsTable), 1);
        QCOMPARE(notebook.setting(settingColumn::kWidth).toInteger(), 878);
    }

    // Writing a value and reading it back, in each kind, through the file.
    void writtenValuesReachTheFile_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<store::Value>("value");
        QTest::addColumn<QString>("stored");
        // The stored column is the value as text read from the file: an integer as its decimal
        // digits, booleans as 1 and 0, null as the empty text. The isNull check then tells null
        // apart from empty.
        QTest::newRow("integer") << "Color" << store::Value(0x00FF8040) << QString::number(0x00FF8040);
        QTest::newRow("boolean true") << "最前面" << store::Value(true) << "1";
        QTest::newRow("boolean false") << "自动换行" << store::Value(false) << "0";
        // The quote, percent and underscore must arrive literally.
        QTest::newRow("text") << "搜索内容" << store::Value("墨 'x' %_") << "墨 'x' %_";
        QTest::newRow("null") << "Name" << store::Value() << "";
    }
    void writtenValuesReachTheFile()
    {
        QFETCH(QString, column);
        QFETCH(store::Value, value);
        QFETCH(QString, stored);
        ConnectedNotebook& notebook = deliveredSettings();
        store::TableView settings(notebook.connection, kSettingsTable);
        settings.open();
        settings.edit();
        settings.setValue(column, value);
        settings.post();
        QCOMPARE(notebook.setting(column).toText(), stored);
        QCOMPARE(notebook.setting(column).isNull(), value.isNull());
        // After the post the view itself must still show the value it was given.
        QVERIFY(settings.value(column) == value);
    }

    void missingColumnIsAnError()
    {
        ConnectedNotebook& notebook = deliveredSettings();
        store::TableView settings(notebook.connection, kSettingsTable);
        settings.open();
        // Both an unknown name and the empty name throw.
        for (const QString& column : {QStringLiteral("不存在"), QString()}) {
            QVERIFY_THROWS_EXCEPTION(store::DataError, settings.asText(column));
            QVERIFY_THROWS_EXCEPTION(store::DataError, settings.asInteger(column));
        }
        settings.edit();
        // A try block is used here instead of QVERIFY_THROWS_EXCEPTION so that the message can be
        // checked for the column's name.
        try {
            settings.setValue(QStringLiteral("不存在"), 1);
            QFAIL("no error");
        } catch (const store::DataError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("不存在")), qPrintable(e.message()));
        }
        // Only an open view has columns.
        settings.close();
        // Once closed, the view has no columns, so even a real column name throws.
        QVERIFY_THROWS_EXCEPTION(store::DataError, settings.asText(settingColumn::kFontName));
    }
};

MJJX_TEST(ColumnAccessTest)
#include "ColumnAccessTest.moc"
