#include "GridWindow.h"

#include "controls/CallbackLink.h"
#include "store/engine/DataError.h"
#include "support/TestMain.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

// Editing a title in the grid's cell editor: what is typed reaches the row and
// is stored on moving on; Escape takes it back.
class DBGridEditingTest : public QObject {
    Q_OBJECT

private slots:
    void typedTitleIsStoredWhenMovingOn()
    {
        GridWindow w;
        QVERIFY(w.showAndFocus());
        w.clickRow(1);
        GridWindow::type(QStringLiteral("新标题"));
        // The first character replaced the cell's text and started an edit.
        QVERIFY(w.editor());
        QCOMPARE(w.editor()->text(), QStringLiteral("新标题"));
        QCOMPARE(w.entries->state(), store::ViewState::Edit);
        QCOMPARE(w.mark(1), QStringLiteral("I"));

        GridWindow::press(Qt::Key_Return);
        QTRY_VERIFY(!w.editor());
        QCOMPARE(w.entries->asText(kTitle), QStringLiteral("新标题"));
        QCOMPARE(w.storedTitles().value(1), QStringLiteral("Alpha"));

        GridWindow::press(Qt::Key_Down);
        QCOMPARE(w.entries->rowNumber(), 3);
        QCOMPARE(w.storedTitles(), (QStringList{"Bravo", "新标题", "Delta", "Charlie"}));
        QCOMPARE(w.marks(), (QStringList{"", "", "▶", ""}));
        VERIFY_IN_STEP(w);
    }

    // A cell write that the row refuses never throws into the toolkit, which
    // commits the editor amid its own bookkeeping: the grid writes the text
    // and reports why it was refused from its own handler.
    void aRefusedCellWriteNeverThrowsIntoTheToolkit()
    {
        GridWindow w;
        CallbackLink refusing([](store::ViewEvent event, const QString& column) {
            if (event == store::ViewEvent::Record && column == kTitle)
                throw store::DataError(QStringLiteral("不收这个标题"));
        });
        refusing.setDataSource(&w.source);
        QVERIFY(w.showAndFocus());
        testsupport::takeReportedErrors();
        w.clickRow(1);
        GridWindow::type(QStringLiteral("新标题"));
        QCOMPARE(w.entries->state(), store::ViewState::Edit);

        // The editor commits its text once the key is done, and closes.
        GridWindow::press(Qt::Key_Return);
        QTRY_VERIFY(!w.editor());
        const QStringList errors = testsupport::takeReportedErrors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(QStringLiteral("不收这个标题")), qPrintable(errors.first()));
        QCOMPARE(testsupport::takeErrorsPastHandlers(), 0);
        QCOMPARE(w.storedTitles(), (QStringList{"Bravo", "Alpha", "Delta", "Charlie"}));

        // The model only reads: a write through it changes nothing.
        QVERIFY(!w.grid->model()->setData(w.grid->model()->index(1, 0), QStringLiteral("直接写")));
        refusing.setDataSource(nullptr);
    }

    // The editor is left open, and the row is stored by a click elsewhere in
    // the grid, by a post of the view (Ctrl+S) or by a move of the view.
    void pendingEditorTextReachesTheRow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("click on another row") << "click" << QStringList{"Bravo", "Alpha!", "Delta", "Charlie"};
        QTest::newRow("view posted") << "post" << QStringList{"Bravo", "Alpha!", "Delta", "Charlie"};
        QTest::newRow("view moved") << "first" << QStringList{"Bravo", "Alpha!", "Delta", "Charlie"};
        QTest::newRow("view filtered") << "filter" << QStringList{"Bravo", "Alpha!", "Delta", "Charlie"};
        QTest::newRow("view sorted") << "sort" << QStringList{"Bravo", "Alpha!", "Delta", "Charlie"};
        QTest::newRow("view closed") << "close" << QStringList{"Bravo", "Alpha", "Delta", "Charlie"};
    }
    void pendingEditorTextReachesTheRow()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, stored);
        GridWindow w;
        QVERIFY(w.showAndFocus());
        w.clickRow(1);
        GridWindow::press(Qt::Key_F2);
        QVERIFY(w.editor());
        QCOMPARE(w.editor()->text(), QStringLiteral("Alpha"));
        QCOMPARE(w.entries->state(), store::ViewState::Browse);
        GridWindow::press(Qt::Key_End);
        GridWindow::type(QStringLiteral("!"));
        QCOMPARE(w.entries->state(), store::ViewState::Edit);
        QSignalSpy exited(w.grid, &DBGrid::exited);

        if (how == "click")
            w.clickRow(3);
        else if (how == "post")
            w.entries->post();
        else if (how == "first")
            w.entries->first();
        else if (how == "filter")
            w.entries->setFilter(QStringLiteral("分组='1'"));
        else if (how == "sort")
            w.entries->setSort(kTitle + QStringLiteral(" DESC"));
        else if (how == "close")
            w.entries->close();
        QCOMPARE(w.storedTitles(), stored);
        if (w.entries->isOpen())
            QCOMPARE(w.entries->state(), store::ViewState::Browse);
        VERIFY_IN_STEP(w);
        // The rows changed under the editor; the focus stays in the grid.
        QVERIFY(w.grid->hasFocus() || (w.editor() && w.editor()->hasFocus()));
        QCOMPARE(exited.size(), 0);
        // After a post, typing on goes on editing the same row.
        if (how == "post") {
            QVERIFY(w.editor());
            GridWindow::type(QStringLiteral("?"));
            QCOMPARE(w.entries->state(), store::ViewState::Edit);
            w.entries->post();
            QCOMPARE(w.storedTitles().value(1), QStringLiteral("Alpha!?"));
        }
    }

    void escapeRevertsTheCellThenCancelsTheRow()
    {
        GridWindow w;
        QVERIFY(w.showAndFocus());
        w.clickRow(2);
        GridWindow::type(QStringLiteral("Zulu"));
        GridWindow::press(Qt::Key_Escape);
        QVERIFY(!w.editor() || !w.editor()->isVisible());
        QCOMPARE(w.shownTitles().value(2), QStringLiteral("Delta"));
        QCOMPARE(w.entries->state(), store::ViewState::Edit);
        QCOMPARE(w.mark(2), QStringLiteral("I"));

        GridWindow::press(Qt::Key_Escape);
        QCOMPARE(w.entries->state(), store::ViewState::Browse);
        QCOMPARE(w.mark(2), QStringLiteral("▶"));
        // Nothing was written, not even by moving on.
        GridWindow::press(Qt::Key_Down);
        QCOMPARE(w.storedTitles(), (QStringList{"Bravo", "Alpha", "Delta", "Charlie"}));

        // A typed title that went into the row is dropped by Escape too.
        GridWindow::type(QStringLiteral("Yankee"));
        GridWindow::press(Qt::Key_Return);
        QTRY_VERIFY(!w.editor());
        QCOMPARE(w.entries->asText(kTitle), QStringLiteral("Yankee"));
        GridWindow::press(Qt::Key_Escape);
        QCOMPARE(w.shownTitles().value(3), QStringLiteral("Charlie"));
        QCOMPARE(w.entries->state(), store::ViewState::Browse);
        VERIFY_IN_STEP(w);
    }

    void enterOpensTheEditorOnTheCurrentTitle()
    {
        GridWindow w;
        QVERIFY(w.showAndFocus());
        GridWindow::press(Qt::Key_Return);
        QVERIFY(w.editor());
        QCOMPARE(w.editor()->text(), QStringLiteral("Bravo"));
        QVERIFY(w.editor()->hasFocus());
        // Opened and closed without typing: the row is not touched.
        GridWindow::press(Qt::Key_Return);
        QTRY_VERIFY(!w.editor());
        QCOMPARE(w.entries->state(), store::ViewState::Browse);
    }

    void tabMovesBetweenRowsAndStaysInTheGrid_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::newRow("on the grid") << false;
        QTest::newRow("in the cell editor") << true;
    }
    void tabMovesBetweenRowsAndStaysInTheGrid()
    {
        QFETCH(bool, editing);
        GridWindow w;
        QVERIFY(w.showAndFocus());
        w.clickRow(1);
        if (editing)
            GridWindow::type(QStringLiteral("Tango"));
        GridWindow::press(Qt::Key_Tab);
        QCOMPARE(w.entries->rowNumber(), 3);
        QVERIFY(w.grid->hasFocus());
        GridWindow::press(Qt::Key_Tab);
        QCOMPARE(w.entries->rowNumber(), 4);
        if (editing)
            GridWindow::type(QStringLiteral("Sierra"));
        GridWindow::press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(w.entries->rowNumber(), 3);
        GridWindow::press(Qt::Key_Backtab, Qt::ShiftModifier);
        GridWindow::press(Qt::Key_Backtab, Qt::ShiftModifier);
        GridWindow::press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(w.entries->rowNumber(), 1);
        QVERIFY(w.grid->hasFocus());
        if (editing)
            QCOMPARE(w.storedTitles(), (QStringList{"Bravo", "Tango", "Delta", "Sierra"}));
        else
            QCOMPARE(w.storedTitles(), (QStringList{"Bravo", "Alpha", "Delta", "Charlie"}));
        VERIFY_IN_STEP(w);
    }

    void aFailedPostKeepsTheGridOnTheViewsRow()
    {
        GridWindow w;
        QVERIFY(w.showAndFocus());
        w.clickRow(1);
        GridWindow::type(QStringLiteral("Golf"));
        // Another program removes the entry meanwhile.
        w.notebook.exec(QStringLiteral("DELETE FROM 墨笺锦匣 WHERE 标题 = 'Alpha'"));
        testsupport::takeReportedErrors();
        w.clickRow(3);
        // The error ends the click and reaches the application's error box.
        QCOMPARE(testsupport::takeReportedErrors().size(), 1);
        QCOMPARE(w.entries->state(), store::ViewState::Edit);
        QCOMPARE(w.entries->asText(kTitle), QStringLiteral("Golf"));
        QCOMPARE(w.entries->rowNumber(), 2);
        VERIFY_IN_STEP(w);
    }
};

MJJX_TEST(DBGridEditingTest)
#include "DBGridEditingTest.moc"
