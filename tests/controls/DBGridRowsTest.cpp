/*
 * Checks that the grid and its view follow each other both ways. rowsFollowTheView runs a
 * space-separated script of view calls, then compares the shown titles and the grid's current
 * index. viewFollowsClicksAndKeys does the reverse, comparing the view's 1-based rowNumber after
 * clicks and keys. Further tests cover the row marks, header clicks (reported, never sorting),
 * column width and titles kept across a new row set, and rebinding the grid to another source or
 * to none.
 */
#include "GridWindow.h"

#include "store/engine/DataError.h"
#include "store/notebook/Schema.h"
#include "support/TestMain.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

// The grid shows the rows of its view and follows its current row both ways:
// the view moves the grid, and clicks and keys in the grid move the view.
class DBGridRowsTest : public QObject {
    Q_OBJECT

private slots:
    void rowsFollowTheView_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("current");
        // stored is the order in which the file yields the four entries unsorted.
        const QStringList stored{"Bravo", "Alpha", "Delta", "Charlie"};
        QTest::newRow("opened") << "" << stored << 0;
        QTest::newRow("next twice") << "next next" << stored << 2;
        QTest::newRow("last") << "last" << stored << 3;
        // Sorting after moving to the last row gives a new row set whose current row is the first,
        // so 0 is expected.
        QTest::newRow("sorted ascending") << "last ascending" << QStringList{"Alpha", "Bravo", "Charlie", "Delta"} << 0;
        QTest::newRow("sorted descending") << "descending next" << QStringList{"Delta", "Charlie", "Bravo", "Alpha"} << 1;
        // Only Alpha and Delta carry group 2, set by the UPDATE below.
        QTest::newRow("filtered") << "last group2" << QStringList{"Alpha", "Delta"} << 0;
        // No rows means an invalid current index, whose row() is -1.
        QTest::newRow("filtered to nothing") << "group7" << QStringList{} << -1;
        QTest::newRow("reopened") << "next close open" << stored << 0;
        QTest::newRow("closed") << "next close" << QStringList{} << -1;
        // Charlie is fourth in stored order, so index 3.
        QTest::newRow("located") << "locate" << stored << 3;
        // Removing Alpha at index 1 leaves Delta current at the same index.
        QTest::newRow("removed") << "next remove" << QStringList{"Bravo", "Delta", "Charlie"} << 1;
        // insert puts the blank row before the current Alpha; append puts it after the last row.
        QTest::newRow("inserted") << "next insert" << QStringList{"Bravo", "", "Alpha", "Delta", "Charlie"} << 1;
        QTest::newRow("appended") << "append" << QStringList{"Bravo", "Alpha", "Delta", "Charlie", ""} << 4;
        QTest::newRow("insert dropped") << "next insert cancel" << stored << 1;
        // Echo is inserted before Delta at index 2 and stays there after the post.
        QTest::newRow("insert stored") << "next next insert set post"
                                       << QStringList{"Bravo", "Alpha", "Echo", "Delta", "Charlie"} << 2;
    }
    void rowsFollowTheView()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, titles);
        QFETCH(int, current);
        GridWindow w;
        // The UPDATE goes to the file directly, so the view is closed and reopened to read it.
        w.notebook.exec(QStringLiteral("UPDATE 墨笺锦匣 SET 分组 = 2 WHERE 标题 IN ('Alpha', 'Delta')"));
        w.entries->close();
        w.entries->open();
        store::TableView& view = *w.entries;
        for (const QString& step : operation.split(' ', Qt::SkipEmptyParts)) {
            if (step == "next")
                view.next();
            else if (step == "last")
                view.moveBy(9);
            else if (step == "ascending")
                view.setSort(kTitle + QStringLiteral(" ASC"));
            else if (step == "descending")
                view.setSort(kTitle + QStringLiteral(" DESC"));
            else if (step == "group2")
                view.setFilter(QStringLiteral("分组='2'"));
            else if (step == "group7")
                view.setFilter(QStringLiteral("分组='7'"));
            else if (step == "close")
                view.close();
            else if (step == "open")
                view.open();
            else if (step == "locate")
                QVERIFY(view.locate(kTitle, store::Value("Charlie")));
            else if (step == "remove")
                view.remove();
            else if (step == "insert")
                view.insert();
            else if (step == "append")
                view.append();
            else if (step == "cancel")
                view.cancel();
            else if (step == "set")
                view.setValue(kTitle, store::Value("Echo"));
            else if (step == "post")
                view.post();
            // Checked after every step, not only at the end, so a lag in any single step is
            // caught.
            VERIFY_IN_STEP(w);
        }
        QCOMPARE(w.shownTitles(), titles);
        QCOMPARE(w.grid->currentIndex().row(), current);
        VERIFY_IN_STEP(w);
    }

    void viewFollowsClicksAndKeys_data()
    {
        // A clickRow of -1 means no click. rowNumber is the view's 1-based row, so clicking grid
        // row 2 gives 3.
        QTest::addColumn<int>("clickRow");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("rowNumber");
        using Keys = QList<int>;
        QTest::newRow("click") << 2 << Keys{} << 3;
        QTest::newRow("click then up") << 2 << Keys{Qt::Key_Up} << 2;
        QTest::newRow("down") << -1 << Keys{Qt::Key_Down, Qt::Key_Down} << 3;
        // Up on the first row stays at rowNumber 1.
        QTest::newRow("up at the first row") << -1 << Keys{Qt::Key_Up} << 1;
        QTest::newRow("end") << -1 << Keys{Qt::Key_End} << 4;
        QTest::newRow("end then home") << -1 << Keys{Qt::Key_End, Qt::Key_Home} << 1;
        // With four rows, PageDown reaches the last and PageUp from grid row 3 reaches the first.
        QTest::newRow("page down") << -1 << Keys{Qt::Key_PageDown} << 4;
        QTest::newRow("page up") << 3 << Keys{Qt::Key_PageUp} << 1;
    }
    void viewFollowsClicksAndKeys()
    {
        QFETCH(int, clickRow);
        QFETCH(QList<int>, keys);
        QFETCH(int, rowNumber);
        GridWindow w;
        QVERIFY(w.showAndFocus());
        if (clickRow >= 0)
            w.clickRow(clickRow);
        for (int key : keys)
            GridWindow::press(Qt::Key(key));
        QCOMPARE(w.entries->rowNumber(), rowNumber);
        QCOMPARE(w.entries->state(), store::ViewState::Browse);
        VERIFY_IN_STEP(w);
    }

    void indicatorMarksTheState_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("marks");
        // "▶" marks the current row in Browse and "I" an edited row. An insert adds a fourth row
        // marked "*", and a closed view shows no rows.
        QTest::newRow("browse") << "" << QStringList{"▶", "", ""};
        QTest::newRow("edit") << "edit" << QStringList{"I", "", ""};
        QTest::newRow("insert") << "insert" << QStringList{"*", "", "", ""};
        QTest::newRow("posted") << "edit post" << QStringList{"▶", "", ""};
        QTest::newRow("closed") << "close" << QStringList{};
    }
    void indicatorMarksTheState()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, marks);
        // Three rows are used, and marks are read without showing the window.
        GridWindow w({"a", "b", "c"});
        for (const QString& step : operation.split(' ', Qt::SkipEmptyParts)) {
            if (step == "edit") {
                w.entries->edit();
                w.entries->setValue(kTitle, store::Value("x"));
            } else if (step == "insert") {
                w.entries->insert();
            } else if (step == "post") {
                w.entries->post();
            } else if (step == "close") {
                w.entries->close();
            }
        }
        QCOMPARE(w.marks(), marks);
    }

    void titleClickIsReportedAndSortsNothing()
    {
        GridWindow w;
        QVERIFY(w.showAndFocus());
        QSignalSpy clicked(w.grid, &DBGrid::titleClicked);
        QHeaderView* titles = w.grid->horizontalHeader();
        // The click point is 20 pixels into section 0, at half the header's height.
        const QPoint title(titles->sectionViewportPosition(0) + 20, titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::RightButton, {}, title);
        // Right clicks are not reported, either before or after the left click.
        QCOMPARE(clicked.size(), 0);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, title);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().first().toInt(), 0);
        QTest::mouseClick(titles->viewport(), Qt::RightButton, {}, title);
        QCOMPARE(clicked.size(), 1);
        // A title click sorts nothing and leaves the selected field on the title column.
        QCOMPARE(w.entries->sort(), QString());
        QCOMPARE(w.shownTitles(), (QStringList{"Bravo", "Alpha", "Delta", "Charlie"}));
        QCOMPARE(w.grid->selectedField(), kTitle);
    }

    void columnWidthAndTitleSurviveANewRowSet()
    {
        GridWindow w;
        // 150 is the width the window sets up; 210 and the new title must outlive the row set that
        // setSort builds.
        QCOMPARE(w.grid->columnWidth(0), 150);
        w.grid->setColumnWidth(0, 210);
        w.grid->setColumnTitle(0, QStringLiteral("标题 ▲"));
        // A new row set keeps both.
        w.entries->setSort(kTitle + QStringLiteral(" ASC"));
        QCOMPARE(w.grid->columnWidth(0), 210);
        QCOMPARE(w.grid->columnTitle(0), QStringLiteral("标题 ▲"));
        QCOMPARE(w.grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("标题 ▲"));
    }

    // Binds the grid to a view of the groups table with a single column fz, then unbinds it.
    void rebindingToAnotherSourceShowsItsRows()
    {
        GridWindow w;
        store::TableView groups(w.connection, store::schema::kGroupsTable);
        store::DataSource groupSource(&groups);
        groups.open();
        w.grid->setDataSource(nullptr);
        w.grid->setColumns({{QStringLiteral("fz"), QStringLiteral("fz"), 40}});
        w.grid->setDataSource(&groupSource);
        QCOMPARE(w.shownTitles(), (QStringList{"0", "1"}));
        groups.next();
        // The check is made against the groups view now bound, not the entries view.
        VERIFY_IN_STEP_OF(w, groups);
        w.grid->setDataSource(nullptr);
        // With no source, the model has no rows and no current index.
        QCOMPARE(w.grid->model()->rowCount(), 0);
        QVERIFY(!w.grid->currentIndex().isValid());
        // A column the view does not have is an error of the view; it is
        // not caught here.
        QVERIFY_THROWS_EXCEPTION(store::DataError, w.grid->setDataSource(&w.source));
    }
};

MJJX_TEST(DBGridRowsTest)
#include "DBGridRowsTest.moc"
