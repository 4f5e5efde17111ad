/*
 * Checks a combo box bound to one field of the settings view, with the choice making round trips
 * between box, row and file. Bench writes a stored value into the notebook file before the
 * connection and view open, so the view's row already holds it when the box is bound. Each test
 * then reads three places: the box's text, the view's row (asText) and the file (stored). A choice
 * made in the box puts the view in Edit. It reaches the row when focus leaves the box or on post,
 * reaches the file only on post, and is dropped by cancel.
 */
#include "controls/DBComboBox.h"
#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/views/DataSource.h"
#include "store/notebook/Schema.h"
#include "store/views/TableView.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// The order of kItems fixes the expected indices: the second item is index 1 and the third is
// index 2.
const QString kField = QStringLiteral("搜索字段");
const QStringList kItems = {QStringLiteral("标题"), QStringLiteral("内容"), QStringLiteral("综合")};

// The settings row with a stored search field, and a selector bound to it in
// a small window beside an edit box that can take the focus.
struct Bench {
    // itemsFirst chooses whether the items exist before the box is bound. This lets tests check
    // that the stored value is matched in both orders.
    explicit Bench(const store::Value& stored, bool itemsFirst = true)
    {
        file.setSetting(kField, stored);
        connection.setConnectionText(file.connectionText());
        connection.connect();
        settings.open();
        // Both widgets are children of window, so they are destroyed with it; Bench keeps only raw
        // pointers.
        box = new DBComboBox(&window);
        box->setGeometry(10, 10, 120, 24);
        // other is only a second focus target; giving it the focus is how tests make the box lose
        // focus.
        other = new QLineEdit(&window);
        other->setGeometry(10, 120, 120, 24);
        window.resize(250, 250);
        if (itemsFirst)
            box->addItems(kItems);
        box->setDataSource(&source);
        box->setDataField(kField);
        if (!itemsFirst)
            box->addItems(kItems);
    }

    // Key clicks and the popup need an exposed, active window, so tests wrap this in QVERIFY
    // before any input.
    bool show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowExposed(&window);
    }

    // Reads the file through the TestNotebook rather than the view, so it shows only what a post
    // has written.
    QString stored() { return file.setting(kField).toText(); }

    // Members are built in declaration order: file, connection, the view on it, then the source on
    // the view. They are destroyed in reverse, so window and the bound box go before the source.
    TestNotebook file;
    store::NotebookConnection connection;
    store::TableView settings{connection, store::schema::kSettingsTable};
    store::DataSource source{&settings};
    QWidget window;
    DBComboBox* box = nullptr;
    QLineEdit* other = nullptr;
};

}  // namespace

class DBComboBoxTest : public QObject {
    Q_OBJECT

private slots:
    // index is the expected currentIndex, with -1 when the stored value matches none of kItems,
    // including a null value.
    void showsTheStoredItem_data()
    {
        QTest::addColumn<store::Value>("stored");
        QTest::addColumn<bool>("itemsFirst");
        QTest::addColumn<int>("index");
        QTest::newRow("an item") << store::Value("内容") << true << 1;
        QTest::newRow("an item, items added after binding") << store::Value("综合") << false << 2;
        QTest::newRow("none of the items") << store::Value("全文") << true << -1;
        QTest::newRow("none of the items, items added after binding") << store::Value("全文") << false << -1;
        QTest::newRow("another letter case") << store::Value("abc") << true << -1;
        QTest::newRow("null") << store::Value() << false << -1;
    }
    void showsTheStoredItem()
    {
        QFETCH(store::Value, stored);
        QFETCH(bool, itemsFirst);
        QFETCH(int, index);
        Bench bench(stored, itemsFirst);
        QCOMPARE(bench.box->currentIndex(), index);
        // For the row "an item", index 1 expects the second item's text; any -1 row expects an
        // empty string.
        QCOMPARE(bench.box->text(), index < 0 ? QString() : kItems[index]);
        // Showing the stored value must not start an edit, so the view stays in Browse.
        QCOMPARE(bench.settings.state(), store::ViewState::Browse);

        // Closing the view empties the box; opening shows the value again.
        bench.settings.close();
        QCOMPARE(bench.box->text(), QString());
        bench.settings.open();
        QCOMPARE(bench.box->currentIndex(), index);
    }

    void aChoiceIsPendingUntilThePost_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Up key") << "key";
        QTest::newRow("click in the list") << "click";
    }
    // Starting from the second item, Up and a click on list row 0 both pick the first item, so
    // both ways end in the same state.
    void aChoiceIsPendingUntilThePost()
    {
        QFETCH(QString, way);
        Bench bench(store::Value("内容"));
        QVERIFY(bench.show());
        if (way == QLatin1String("key")) {
            QTest::keyClick(bench.box, Qt::Key_Up);
        } else {
            // The popup list may become visible or hidden only after events run, so both changes
            // are awaited with QTRY_VERIFY.
            bench.box->showPopup();
            QAbstractItemView* list = bench.box->view();
            QTRY_VERIFY(list->isVisible());
            const QRect row = list->visualRect(list->model()->index(0, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
            QTRY_VERIFY(!list->isVisible());
        }

        QCOMPARE(bench.box->text(), QStringLiteral("标题"));
        // The choice alone has already put the view into Edit, while the row and the file still
        // hold the old value.
        QCOMPARE(bench.settings.state(), store::ViewState::Edit);
        QCOMPARE(bench.settings.asText(kField), QStringLiteral("内容"));  // still in the box only
        QCOMPARE(bench.stored(), QStringLiteral("内容"));

        // After the post the file, the row and the box all agree on the chosen item.
        bench.settings.post();
        QCOMPARE(bench.stored(), QStringLiteral("标题"));
        QCOMPARE(bench.settings.asText(kField), QStringLiteral("标题"));
        QCOMPARE(bench.box->text(), QStringLiteral("标题"));
    }

    // The box needs the focus before Down, which moves from the second item to the third.
    void leavingTheBoxHandsTheChoiceToTheRow()
    {
        Bench bench(store::Value("内容"));
        QVERIFY(bench.show());
        bench.box->setFocus();
        QTRY_VERIFY(bench.box->hasFocus());
        QTest::keyClick(bench.box, Qt::Key_Down);
        QCOMPARE(bench.box->text(), QStringLiteral("综合"));

        bench.other->setFocus();
        QTRY_VERIFY(bench.other->hasFocus());
        // Losing the focus has written the choice into the view's row.
        QCOMPARE(bench.settings.asText(kField), QStringLiteral("综合"));
        QCOMPARE(bench.stored(), QStringLiteral("内容"));  // the file only with the post
        bench.settings.post();
        QCOMPARE(bench.stored(), QStringLiteral("综合"));
    }

    // cancel drops the edit started by Down: the box goes back to the stored item and the view
    // back to Browse, and the file was never written.
    void droppingTheEditShowsTheStoredItemAgain()
    {
        Bench bench(store::Value("内容"));
        QVERIFY(bench.show());
        QTest::keyClick(bench.box, Qt::Key_Down);
        QCOMPARE(bench.box->text(), QStringLiteral("综合"));
        bench.settings.cancel();
        QCOMPARE(bench.box->text(), QStringLiteral("内容"));
        QCOMPARE(bench.settings.state(), store::ViewState::Browse);
        QCOMPARE(bench.stored(), QStringLiteral("内容"));
    }
};

MJJX_TEST(DBComboBoxTest)
#include "DBComboBoxTest.moc"
