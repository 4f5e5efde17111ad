#include "LargestAllocation.h"

#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/notebook/Schema.h"
#include "store/views/TableView.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QTest>

namespace {

constexpr qint64 kNearTheTop = 9223372036854775000LL;  // a little below 2^63

}  // namespace

// A view sets aside memory for the rows it reads, not for the largest row id
// in its table: another tool may store a row id near 2^63, and the notebook
// must still open without a large block set aside.
class ViewMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void openingSetsAsideNoMoreThanItsRowsNeed_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("insert");  // one row at a row id near the top
        QTest::newRow("entries") << store::schema::kEntriesTable
                                 << "INSERT INTO 墨笺锦匣 (rowid, 分组, 标题) VALUES (?1, 1, '最后')";
        QTest::newRow("groups") << store::schema::kGroupsTable << "INSERT INTO 分组 (rowid, fz, 分组) VALUES (?1, 7, '最后')";
    }
    void openingSetsAsideNoMoreThanItsRowsNeed()
    {
        QFETCH(QString, table);
        QFETCH(QString, insert);
        TestNotebook notebook;
        notebook.addEntry(1, QStringLiteral("一"));
        notebook.addEntry(1, QStringLiteral("二"));
        notebook.exec(insert, {store::Value(kNearTheTop)});
        const qint64 rows = notebook.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInteger();

        store::NotebookConnection connection;
        connection.setConnectionText(notebook.connectionText());
        connection.connect();
        store::TableView view(connection, table);
        std::size_t largest = 0;
        {
            const LargestAllocation watch;
            view.open();
            largest = watch.bytes();
        }
        QCOMPARE(view.rowCount(), int(rows));
        view.moveBy(int(rows));
        QCOMPARE(view.asText(QStringLiteral("分组")), table == store::schema::kGroupsTable ? QStringLiteral("最后")
                                                                                          : QStringLiteral("1"));
        // A few rows take a few hundred bytes; 1 MB is a generous bound that
        // a guess from the row id (gigabytes) cannot meet.
        QVERIFY2(largest < 1024 * 1024, qPrintable(QStringLiteral("%1 bytes in one block").arg(largest)));
    }
};

MJJX_TEST(ViewMemoryTest)
#include "ViewMemoryTest.moc"
