/*
 * Qt Test cases checking that a DBGrid bound to a store::TableView through a store::DataSource
 * keeps its rows, current row, selection and row marks in step with the view, and that clicks and
 * keys typed into the grid drive the view. GridWindow builds a fresh fixture for each test: a
 * TestNotebook filled with entries, a connection to it, an opened view, and a window holding the
 * grid and a sibling line edit that can take the focus. Its helpers read what the grid shows from
 * its model, read what is stored by querying the notebook directly, and send keys to whichever
 * widget has the focus. gridFollowsView, wrapped by the VERIFY_IN_STEP macros, checks the grid
 * against the view after each step. MessageBoxAnswer answers a modal confirmation from a
 * zero-delay timer.
 */
#include "controls/DBGrid.h"
#include "store/Connection.h"
#include "store/DataError.h"
#include "store/DataSource.h"
#include "store/TableView.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

// Used as the column's field name and its caption in setColumns, and as the base of every sort,
// locate and setValue call below, so all of them address the same field.
const QString kTitle = QStringLiteral("标题");

// A notebook with a few entries, the entries view bound to a grid, and a
// second control in the grid's window to take the focus.
struct GridWindow {
    // Members are built in declaration order, so the notebook exists before the connection reads
    // its connection text. They are destroyed in reverse, so the window and its widgets go before
    // the source and the view they display.
    TestNotebook notebook;
    store::Connection connection;
    // Held by pointer because the view can only be built in the constructor body, once the
    // connection is connected.
    std::unique_ptr<store::TableView> entries;
    store::DataSource source;
    QWidget window;
    // Owned by window as its Qt parent; the destructor deletes it early, which also takes it out
    // of window's children so it is not deleted twice.
    DBGrid* grid = nullptr;
    QLineEdit* sibling = nullptr;

    // Entries are added in list order, so their ids follow it. That is why the tests expect the
    // unsorted order Bravo, Alpha, Delta, Charlie, and why an empty list gives a grid with no
    // rows.
    explicit GridWindow(const QStringList& titles = {"Bravo", "Alpha", "Delta", "Charlie"})
    {
        for (const QString& title : titles)
            notebook.addEntry(1, title, title + QStringLiteral(" text"));
        connection.setConnectionText(notebook.connectionText());
        connection.connect();
        entries = std::make_unique<store::TableView>(connection, QStringLiteral("墨笺锦匣"));
        // Opened before binding, so the grid has rows as soon as setDataSource is called.
        entries->open();
        source.setView(entries.get());

        auto* layout = new QVBoxLayout(&window);
        grid = new DBGrid(&window);
        grid->setObjectName(QStringLiteral("DBGrid_bg"));
        // The 150 is the starting width that columnWidthAndTitleSurviveANewRowSet reads back. The
        // columns are set before the source is bound, the same order
        // rebindingToAnotherSourceShowsItsRows follows.
        grid->setColumns({{kTitle, kTitle, 150}});
        grid->setDataSource(&source);
        sibling = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(sibling);
        // Large enough that a handful of rows all fit in the viewport, so clickRow hits a real
        // cell and Page Down reaches the last row.
        window.resize(300, 400);
    }

    ~GridWindow()
    {
        // The widgets go before the view they are bound to.
        delete grid;
    }

    // Keys are sent to the focus widget, so a test that types must first call this and QVERIFY it.
    // It returns false when the window never becomes active or the grid does not take the focus.
    bool showAndFocus()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        grid->setFocus();
        return grid->hasFocus();
    }

    // Reads the grid's model through the display role of column 0. This is what is on screen, so
    // it includes text that sits in the row but has not been posted, unlike storedTitles.
    QStringList shownTitles() const
    {
        QStringList titles;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            titles << grid->model()->index(row, 0).data().toString();
        return titles;
    }
    // The vertical header text of a row. The tests expect "▶" on the current row in browse, "I"
    // while editing, "*" on a new row, and an empty string on every other row.
    QString mark(int row) const { return grid->model()->headerData(row, Qt::Vertical).toString(); }
    QStringList marks() const
    {
        QStringList all;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            all << mark(row);
        return all;
    }
    // Bypasses the view and queries the table ordered by id, so the result ignores the view's
    // sort, filter and unposted edits. A row inserted in the middle of the grid therefore comes
    // last here, as insertKeyInsertsBeforeTheCurrentRow expects.
    QStringList storedTitles()
    {
        QStringList titles;
        for (const QStringList& row : notebook.rows(QStringLiteral("SELECT 标题 FROM 墨笺锦匣 ORDER BY id")))
            titles << row.value(0);
        return titles;
    }
    // The open cell editor (closed ones linger hidden until deleted).
    QLineEdit* editor() const
    {
        // Only children of the grid are searched, so the sibling line edit is never returned.
        for (QLineEdit* edit : grid->findChildren<QLineEdit*>()) {
            if (edit->isVisible())
                return edit;
        }
        return nullptr;
    }

    // row is the model's 0-based row. The view's rowNumber is 1-based, so clicking row 2 gives
    // rowNumber 3.
    void clickRow(int row)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Keys go where the focus is, as typing does.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // While a cell editor is open it has the focus and gets the key, exactly as a user's
        // keystroke would.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Each character goes out as text with Qt::Key_unknown, so the receiver sees plain text input.
    // On the grid itself, the first character opens the editor and replaces the cell's text.
    static void type(const QString& text)
    {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                                Qt::NoModifier);
    }
};

// The grid's current row, the selected row and the marked row are the view's.
bool gridFollowsView(const GridWindow& w, const store::TableView& view, QString* why)
{
    // A 0-based display row, negative when the view has no current row (empty, filtered to nothing
    // or closed).
    const int row = view.displayCurrentRow();
    const QModelIndex current = w.grid->currentIndex();
    const QModelIndexList selected = w.grid->selectionModel()->selectedRows();
    // Collects the rows whose mark is not empty. Only the current row may carry one, so for view
    // row 2 the joined list must be exactly "2", and "1,2" fails.
    QStringList marked;
    for (int r = 0; r < w.grid->model()->rowCount(); ++r) {
        if (!w.mark(r).isEmpty())
            marked << QString::number(r);
    }
    const QString expectedMark = row >= 0 ? QString::number(row) : QString();
    // With row >= 0 and an empty selection, the size test is already true, so selected.first() is
    // never reached on an empty list. With row < 0 the grid must have no valid current index, no
    // selection and no marks.
    if ((row < 0 ? current.isValid() : current.row() != row) || selected.size() != (row < 0 ? 0 : 1)
        || (row >= 0 && selected.first().row() != row) || marked.join(',') != expectedMark
        || w.grid->model()->rowCount() != view.displayRowCount()) {
        *why = QStringLiteral("view row %1, grid current %2, selected %3, marked %4, rows %5/%6")
                   .arg(row)
                   .arg(current.row())
                   .arg(selected.isEmpty() ? -1 : selected.first().row())
                   .arg(marked.join(','))
                   .arg(w.grid->model()->rowCount())
                   .arg(view.displayRowCount());
        return false;
    }
    return true;
}

// The do/while wraps the block into a single statement. QVERIFY2 returns from the enclosing test
// function on failure, so these macros only work inside void test slots.
#define VERIFY_IN_STEP_OF(w, view)                               \
    do {                                                         \
        QString why;                                             \
        QVERIFY2(gridFollowsView(w, view, &why), qPrintable(why)); \
    } while (false)
// The usual check, against the fixture's own entries view.
#define VERIFY_IN_STEP(w) VERIFY_IN_STEP_OF(w, *(w).entries)

// Answers the next modal message box with `button` and records what it said.
struct MessageBoxAnswer {
    QString caption;
    QString text;
    bool seen = false;
    // The timer's context object. Qt drops a pending single-shot whose context has been destroyed,
    // so a MessageBoxAnswer that goes out of scope can never answer a later box.
    QObject context;  // the answer is not given once this is gone

    // Must be constructed before the action that opens the box. The zero-delay timer fires once an
    // event loop runs, and the modal box's own exec provides one, so the lambda finds the box as
    // the active modal widget. If no modal widget is up when it fires, seen stays false.
    explicit MessageBoxAnswer(QMessageBox::StandardButton button)
    {
        QTimer::singleShot(0, &context, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = true;
            caption = box->windowTitle();
            text = box->text();
            // Clicking the button closes the box and ends its exec, which returns control to the
            // key press that opened it.
            box->button(button)->click();
        });
    }
};

}  // namespace

class DBGridTest : public QObject {
    Q_OBJECT

private slots:
    void rowsFollowTheView_data()
    {
        // operation holds steps separated by spaces. current is the expected 0-based grid row, or
        // -1 for none.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("current");
        const QStringList stored{"Bravo", "Alpha", "Delta", "Charlie"};
        QTest::newRow("opened") << "" << stored << 0;
        QTest::newRow("next twice") << "next next" << stored << 2;
        // moveBy(9) goes past the end of four rows and is expected to stop on the last one, row 3.
        QTest::newRow("last") << "last" << stored << 3;
        // After the sort, the current row is expected at the first row, 0, although the view was
        // on the last row before.
        QTest::newRow("sorted ascending") << "last ascending" << QStringList{"Alpha", "Bravo", "Charlie", "Delta"} << 0;
        QTest::newRow("sorted descending") << "descending next" << QStringList{"Delta", "Charlie", "Bravo", "Alpha"} << 1;
        // Only Alpha and Delta get group 2 in rowsFollowTheView, so the filter leaves two rows
        // with the current row on the first.
        QTest::newRow("filtered") << "last group2" << QStringList{"Alpha", "Delta"} << 0;
        QTest::newRow("filtered to nothing") << "group7" << QStringList{} << -1;
        QTest::newRow("reopened") << "next close open" << stored << 0;
        QTest::newRow("closed") << "next close" << QStringList{} << -1;
        QTest::newRow("located") << "locate" << stored << 3;
        // From Alpha at row 1, the remove leaves Delta at row 1 as the current row.
        QTest::newRow("removed") << "next remove" << QStringList{"Bravo", "Delta", "Charlie"} << 1;
        // The blank new row appears before Alpha, at the current row 1, and becomes current.
        QTest::newRow("inserted") << "next insert" << QStringList{"Bravo", "", "Alpha", "Delta", "Charlie"} << 1;
        QTest::newRow("appended") << "append" << QStringList{"Bravo", "Alpha", "Delta", "Charlie", ""} << 4;
        QTest::newRow("insert dropped") << "next insert cancel" << stored << 1;
        // next twice lands on Delta at row 2. The new row takes that place, receives "Echo" and,
        // once posted, stays shown at row 2.
        QTest::newRow("insert stored") << "next next insert set post"
                                       << QStringList{"Bravo", "Alpha", "Echo", "Delta", "Charlie"} << 2;
    }
    void rowsFollowTheView()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, titles);
        QFETCH(int, current);
        GridWindow w;
        // Changed directly in the notebook, outside the view, so the view is closed and reopened
        // to read the new values.
        w.notebook.exec(QStringLiteral("UPDATE 墨笺锦匣 SET 分组 = 2 WHERE 标题 IN ('Alpha', 'Delta')"));
        w.entries->close();
        w.entries->open();
        store::TableView& view = *w.entries;
        // Checked after every step, so a grid that lags behind is caught at the step that caused
        // it, not only at the end.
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
            VERIFY_IN_STEP(w);
        }
        QCOMPARE(w.shownTitles(), titles);
        QCOMPARE(w.grid->currentIndex().row(), current);
        VERIFY_IN_STEP(w);
    }

    void viewFollowsClicksAndKeys_data()
    {
        // clickRow of -1 means no click. rowNumber is the view's 1-based row number after the
        // click and keys.
        QTest::addColumn<int>("clickRow");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("rowNumber");
        using Keys = QList<int>;
        QTest::newRow("click") << 2 << Keys{} << 3;
        QTest::newRow("click then up") << 2 << Keys{Qt::Key_Up} << 2;
        QTest::newRow("down") << -1 << Keys{Qt::Key_Down, Qt::Key_Down} << 3;
        // Up on the first row keeps the view on row 1 rather than leaving or wrapping.
        QTest::newRow("up at the first row") << -1 << Keys{Qt::Key_Up} << 1;
        QTest::newRow("end") << -1 << Keys{Qt::Key_End} << 4;
        QTest::newRow("end then home") << -1 << Keys{Qt::Key_End, Qt::Key_Home} << 1;
        // Page Down from row 1 reaches row 4, the last, because all four rows fit on one page.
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
        // Moving by click or key must never start an edit of the row it lands on.
        QCOMPARE(w.entries->state(), store::ViewState::Browse);
        VERIFY_IN_STEP(w);
    }

    void typedTitleIsStoredWhenMovingOn()
    {
        GridWindow w;
        QVERIFY(w.showAndFocus());
        w.clickRow(1);
        // Typed on Alpha, the row at index 1.
        GridWindow::type(QStringLiteral("新标题"));
        // The first character replaced the cell's text and started an edit.
        QVERIFY(w.editor());
        QCOMPARE(w.editor()->text(), QStringLiteral("新标题"));
        QCOMPARE(w.entries->state(), store::ViewState::Edit);
        QCOMPARE(w.mark(1), QStringLiteral("I"));

        // Return closes the editor and puts the text into the view's row without posting it, so
        // the notebook still has "Alpha".
        GridWindow::press(Qt::Key_Return);
        QTRY_VERIFY(!w.editor());
        QCOMPARE(w.entries->asText(kTitle), QStringLiteral("新标题"));
        QCOMPARE(w.storedTitles().value(1), QStringLiteral("Alpha"));

        // Moving down posts the edited row before the move, so the new title is stored and the
        // mark moves to row 2.
        GridWindow::press(Qt::Key_Down);
        QCOMPARE(w.entries->rowNumber(), 3);
        QCOMPARE(w.storedTitles(), (QStringList{"Bravo", "新标题", "Delta", "Charlie"}));
        QCOMPARE(w.marks(), (QStringList{"", "", "▶", ""}));
        VERIFY_IN_STEP(w);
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
        // F2 opens the editor without putting the view into Edit; the view enters Edit only when
        // typing changes the text.
        GridWindow::press(Qt::Key_F2);
        QVERIFY(w.editor());
        QCOMPARE(w.editor()->text(), QStringLiteral("Alpha"));
        QCOMPARE(w.entries->state(), store::ViewState::Browse);
        // End moves the caret to the end of the text, so "!" is appended and the cell reads
        // "Alpha!".
        GridWindow::press(Qt::Key_End);
        GridWindow::type(QStringLiteral("!"));
        QCOMPARE(w.entries->state(), store::ViewState::Edit);
        // None of the ways below counts as leaving the grid, so the spy must stay empty.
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
        // Every way except close stores the pending "Alpha!". Closing the view drops it, so the
        // stored title stays "Alpha".
        QCOMPARE(w.storedTitles(), stored);
        // A closed view has no browse state to compare.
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
        // Typed onto Delta, the row at index 2, which opens the editor and puts the view into
        // Edit.
        GridWindow::type(QStringLiteral("Zulu"));
        // The first Escape only reverts the cell and closes the editor. The row stays in Edit,
        // still marked "I".
        GridWindow::press(Qt::Key_Escape);
        QVERIFY(!w.editor() || !w.editor()->isVisible());
        QCOMPARE(w.shownTitles().value(2), QStringLiteral("Delta"));
        QCOMPARE(w.entries->state(), store::ViewState::Edit);
        QCOMPARE(w.mark(2), QStringLiteral("I"));

        // The second Escape cancels the row, and the mark goes back to the browse arrow.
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
        // Here one Escape is enough, because the editor is already closed; it cancels the row and
        // Charlie shows again.
        GridWindow::press(Qt::Key_Escape);
        QCOMPARE(w.shownTitles().value(3), QStringLiteral("Charlie"));
        QCOMPARE(w.entries->state(), store::ViewState::Browse);
        VERIFY_IN_STEP(w);
    }

    void enterOpensTheEditorOnTheCurrentTitle()
    {
        GridWindow w;
        QVERIFY(w.showAndFocus());
        // Return on the first row, Bravo, opens the editor holding the current title and gives it
        // the focus.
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
        // Starts on Alpha, view row 2. With one column, Tab moves to the next row, not to the next
        // control.
        w.clickRow(1);
        if (editing)
            GridWindow::type(QStringLiteral("Tango"));
        // When the title was typed, Tab posts "Tango" into the Alpha row before moving to row 3.
        GridWindow::press(Qt::Key_Tab);
        QCOMPARE(w.entries->rowNumber(), 3);
        QVERIFY(w.grid->hasFocus());
        GridWindow::press(Qt::Key_Tab);
        QCOMPARE(w.entries->rowNumber(), 4);
        if (editing)
            GridWindow::type(QStringLiteral("Sierra"));
        // Backtab posts "Sierra" into Charlie, row 4, and moves up to row 3.
        GridWindow::press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(w.entries->rowNumber(), 3);
        GridWindow::press(Qt::Key_Backtab, Qt::ShiftModifier);
        // Three Backtabs from row 3 reach row 1 and then stop there; the focus stays in the grid
        // instead of moving to the sibling.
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

    void movingDownPastTheLastRowAppends_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("down") << int(Qt::Key_Down) << QStringList{"Bravo", "Alpha"};
        QTest::newRow("tab") << int(Qt::Key_Tab) << QStringList{"Bravo", "Alpha"};
        QTest::newRow("down on an empty list") << int(Qt::Key_Down) << QStringList{};
    }
    void movingDownPastTheLastRowAppends()
    {
        QFETCH(int, key);
        QFETCH(QStringList, titles);
        // The "down on an empty list" row builds a notebook with no entries, so count is 0 and the
        // new row is at index 0.
        GridWindow w(titles);
        QVERIFY(w.showAndFocus());
        const int count = int(titles.size());
        GridWindow::press(Qt::Key_End);
        // From the last row, or from no row at all, Down or Tab appends a blank row marked "*" and
        // puts the view into Insert.
        GridWindow::press(Qt::Key(key));
        QCOMPARE(w.entries->state(), store::ViewState::Insert);
        QCOMPARE(w.grid->model()->rowCount(), count + 1);
        QCOMPARE(w.mark(count), QStringLiteral("*"));
        VERIFY_IN_STEP(w);

        // Already on a new untouched row: no second one.
        GridWindow::press(Qt::Key(key));
        QCOMPARE(w.grid->model()->rowCount(), count + 1);

        // Typed into, the new row is stored by the next move down, which
        // appends again.
        GridWindow::type(QStringLiteral("Echo"));
        // For two titles, the typed row is posted as "Echo" at index 2 and a fresh blank row
        // follows at index 3, making 4 rows.
        GridWindow::press(Qt::Key(key));
        QCOMPARE(w.storedTitles(), titles + QStringList{"Echo"});
        QCOMPARE(w.entries->state(), store::ViewState::Insert);
        QCOMPARE(w.grid->model()->rowCount(), count + 2);
        QCOMPARE(w.shownTitles().value(count), QStringLiteral("Echo"));
        VERIFY_IN_STEP(w);

        // Going back up drops the untouched one.
        GridWindow::press(Qt::Key_Up);
        QCOMPARE(w.entries->state(), store::ViewState::Browse);
        QCOMPARE(w.shownTitles(), titles + QStringList{"Echo"});
        QCOMPARE(w.entries->rowNumber(), count + 1);
        VERIFY_IN_STEP(w);
    }

    void insertKeyInsertsBeforeTheCurrentRow()
    {
        GridWindow w;
        QVERIFY(w.showAndFocus());
        // Delta is current at index 2; Insert puts the blank row in its place and pushes Delta and
        // Charlie down.
        w.clickRow(2);
        GridWindow::press(Qt::Key_Insert);
        QCOMPARE(w.entries->state(), store::ViewState::Insert);
        QCOMPARE(w.shownTitles(), (QStringList{"Bravo", "Alpha", "", "Delta", "Charlie"}));
        QCOMPARE(w.marks(), (QStringList{"", "", "*", "", ""}));
        VERIFY_IN_STEP(w);

        // Clicking a row after the untouched new row drops it and lands on
        // the clicked entry.
        w.clickRow(4);
        QCOMPARE(w.entries->asText(kTitle), QStringLiteral("Charlie"));
        QCOMPARE(w.storedTitles().size(), 4);
        VERIFY_IN_STEP(w);

        // Typed into, it is stored, and the clicked entry is still the one
        // reached.
        GridWindow::press(Qt::Key_Up);
        GridWindow::press(Qt::Key_Insert);
        GridWindow::type(QStringLiteral("Echo"));
        w.clickRow(4);
        QCOMPARE(w.entries->asText(kTitle), QStringLiteral("Charlie"));
        QCOMPARE(w.shownTitles(), (QStringList{"Bravo", "Alpha", "Echo", "Delta", "Charlie"}));
        // Stored by id, so Echo comes last here, although the grid shows it where it was inserted.
        QCOMPARE(w.storedTitles(), (QStringList{"Bravo", "Alpha", "Delta", "Charlie", "Echo"}));
        VERIFY_IN_STEP(w);
    }

    void leavingTheGridDropsOnlyAnUntouchedNewRow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("closeEditorFirst");
        QTest::newRow("untouched") << "" << false;
        QTest::newRow("typed, editor open") << "Echo" << false;
        QTest::newRow("typed, editor closed") << "Echo" << true;
    }
    void leavingTheGridDropsOnlyAnUntouchedNewRow()
    {
        QFETCH(QString, typed);
        QFETCH(bool, closeEditorFirst);
        GridWindow w;
        QVERIFY(w.showAndFocus());
        GridWindow::press(Qt::Key_End);
        // End and Down append an untouched new row. An empty typed string sends no keys, so the
        // row stays untouched.
        GridWindow::press(Qt::Key_Down);
        GridWindow::type(typed);
        if (closeEditorFirst) {
            GridWindow::press(Qt::Key_Return);
            QTRY_VERIFY(!w.editor());
        }

        // What the grid settled is in place by the time it reports leaving.
        store::ViewState stateOnExit = store::ViewState::Closed;
        QString titleOnExit;
        // Connected before the spy and captured by reference. It records the view's state and
        // title at the moment exited is emitted, not after the test moves on.
        connect(w.grid, &DBGrid::exited, w.grid, [&] {
            stateOnExit = w.entries->state();
            titleOnExit = w.entries->asText(kTitle);
        });
        QSignalSpy exited(w.grid, &DBGrid::exited);
        // The focus change emits exited synchronously, so the count can be checked straight after.
        w.sibling->setFocus();
        QCOMPARE(exited.size(), 1);
        if (typed.isEmpty()) {
            QCOMPARE(stateOnExit, store::ViewState::Browse);
            QCOMPARE(w.shownTitles(), (QStringList{"Bravo", "Alpha", "Delta", "Charlie"}));
        } else {
            // The grid leaves storing to its owner; the text is in the row.
            QCOMPARE(stateOnExit, store::ViewState::Insert);
            QCOMPARE(titleOnExit, typed);
            QVERIFY(w.entries->isModified());
        }
        // Either way nothing new is stored: an untouched row is dropped and a typed one is left
        // unposted.
        QCOMPARE(w.storedTitles().size(), 4);
        VERIFY_IN_STEP(w);
    }

    void exitedOnlyForAnotherControlOfTheWindow()
    {
        GridWindow w;
        // A separate top-level window, not a child of the grid's window, so focusing it is not a
        // move within the grid's window.
        QWidget other;
        auto* otherEdit = new QLineEdit(&other);
        QSignalSpy exited(w.grid, &DBGrid::exited);
        QVERIFY(w.showAndFocus());
        GridWindow::press(Qt::Key_End);
        GridWindow::press(Qt::Key_Down);
        QCOMPARE(w.entries->state(), store::ViewState::Insert);

        // Another window takes the focus and gives it back: not a leaving.
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        otherEdit->setFocus();
        QVERIFY(otherEdit->hasFocus());
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QTRY_VERIFY(w.grid->hasFocus());
        QCOMPARE(exited.size(), 0);
        QCOMPARE(w.entries->state(), store::ViewState::Insert);

        // Moving inside the grid (into the editor and back) is not either.
        GridWindow::type(QStringLiteral("E"));
        GridWindow::press(Qt::Key_Return);
        QTRY_VERIFY(!w.editor());
        QCOMPARE(exited.size(), 0);

        // The sibling is in the grid's window, so this is a leaving.
        w.sibling->setFocus();
        QCOMPARE(exited.size(), 1);
        // Coming back and leaving again reports again.
        w.grid->setFocus();
        w.sibling->setFocus();
        QCOMPARE(exited.size(), 2);
    }

    void ctrlDeleteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("ok") << int(QMessageBox::Ok) << QStringList{"Bravo", "Delta", "Charlie"};
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << QStringList{"Bravo", "Alpha", "Delta", "Charlie"};
    }
    void ctrlDeleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, stored);
        GridWindow w;
        QVERIFY(w.showAndFocus());
        w.clickRow(1);
        QSignalSpy exited(w.grid, &DBGrid::exited);
        // Made before the key press, because Ctrl+Delete blocks in the box's exec until the
        // timer's click returns from it.
        MessageBoxAnswer box{QMessageBox::StandardButton(answer)};
        GridWindow::press(Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(box.seen);
        QCOMPARE(box.caption, QStringLiteral("确认"));
        QCOMPARE(box.text, QStringLiteral("Delete record?"));
        QCOMPARE(w.storedTitles(), stored);
        QCOMPARE(w.shownTitles(), stored);
        // With Ok, Delta moves up into row 2; with Cancel, Alpha stays there. Either way the view
        // is on row 2.
        QCOMPARE(w.entries->rowNumber(), 2);
        // The modal box taking the focus is not reported as leaving the grid.
        QCOMPARE(exited.size(), 0);
        VERIFY_IN_STEP(w);
    }

    void ctrlDeleteOnANewRowDropsOnlyIt()
    {
        GridWindow w;
        QVERIFY(w.showAndFocus());
        w.clickRow(1);
        GridWindow::press(Qt::Key_Insert);
        MessageBoxAnswer box{QMessageBox::Ok};
        // The confirmation is still asked, but Ok only cancels the new row; no stored entry is
        // removed.
        GridWindow::press(Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(box.seen);
        QCOMPARE(w.storedTitles(), (QStringList{"Bravo", "Alpha", "Delta", "Charlie"}));
        QCOMPARE(w.entries->state(), store::ViewState::Browse);
        VERIFY_IN_STEP(w);
    }

    void ctrlDeleteOnAnEmptyListAsksNothing()
    {
        GridWindow w(QStringList{});
        QVERIFY(w.showAndFocus());
        MessageBoxAnswer box{QMessageBox::Ok};
        GridWindow::press(Qt::Key_Delete, Qt::ControlModifier);
        // Lets the zero-delay timer fire now. With no modal box up, it finds nothing and seen
        // stays false.
        QCoreApplication::processEvents();
        QVERIFY(!box.seen);
    }

    void indicatorMarksTheState_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("marks");
        QTest::newRow("browse") << "" << QStringList{"▶", "", ""};
        QTest::newRow("edit") << "edit" << QStringList{"I", "", ""};
        // Insert adds a fourth row at the current position, index 0, marked "*".
        QTest::newRow("insert") << "insert" << QStringList{"*", "", "", ""};
        QTest::newRow("posted") << "edit post" << QStringList{"▶", "", ""};
        // A closed view leaves the grid with no rows, so there are no marks at all.
        QTest::newRow("closed") << "close" << QStringList{};
    }
    void indicatorMarksTheState()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, marks);
        // Three rows; the marks are read from the model, so the window never needs to be shown.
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
        // A point 20 pixels into the first section, at half the header's height.
        const QPoint title(titles->sectionViewportPosition(0) + 20, titles->height() / 2);
        // Right clicks on the title are ignored; only a left click is reported, with its column
        // index as the first argument.
        QTest::mouseClick(titles->viewport(), Qt::RightButton, {}, title);
        QCOMPARE(clicked.size(), 0);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, title);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().first().toInt(), 0);
        QTest::mouseClick(titles->viewport(), Qt::RightButton, {}, title);
        QCOMPARE(clicked.size(), 1);
        // The click is only reported: the view's sort stays empty and the rows keep their stored
        // order.
        QCOMPARE(w.entries->sort(), QString());
        QCOMPARE(w.shownTitles(), (QStringList{"Bravo", "Alpha", "Delta", "Charlie"}));
        QCOMPARE(w.grid->selectedField(), kTitle);
    }

    void columnWidthAndTitleSurviveANewRowSet()
    {
        GridWindow w;
        QCOMPARE(w.grid->columnWidth(0), 150);
        w.grid->setColumnWidth(0, 210);
        w.grid->setColumnTitle(0, QStringLiteral("标题 ▲"));
        // A new row set keeps both.
        w.entries->setSort(kTitle + QStringLiteral(" ASC"));
        QCOMPARE(w.grid->columnWidth(0), 210);
        QCOMPARE(w.grid->columnTitle(0), QStringLiteral("标题 ▲"));
        QCOMPARE(w.grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("标题 ▲"));
    }

    void aFailedPostKeepsTheGridOnTheViewsRow()
    {
        GridWindow w;
        QVERIFY(w.showAndFocus());
        w.clickRow(1);
        // Typing on Alpha puts the view into Edit with "Golf".
        GridWindow::type(QStringLiteral("Golf"));
        // Another program removes the entry meanwhile.
        w.notebook.exec(QStringLiteral("DELETE FROM 墨笺锦匣 WHERE 标题 = 'Alpha'"));
        // Clears errors from earlier steps, so the count below sees only the error from the click.
        testsupport::takeReportedErrors();
        // Moving to another row tries to post first; the post fails, and the grid must stay on the
        // view's row 2 instead of following the click.
        w.clickRow(3);
        // The error ends the click and reaches the application's error box.
        QCOMPARE(testsupport::takeReportedErrors().size(), 1);
        QCOMPARE(w.entries->state(), store::ViewState::Edit);
        QCOMPARE(w.entries->asText(kTitle), QStringLiteral("Golf"));
        QCOMPARE(w.entries->rowNumber(), 2);
        VERIFY_IN_STEP(w);
    }

    void rebindingToAnotherSourceShowsItsRows()
    {
        GridWindow w;
        // A second view over another table of the same connection, bound through its own source.
        store::TableView groups(w.connection, QStringLiteral("分组"));
        store::DataSource groupSource(&groups);
        groups.open();
        // Unbound first, so the new column is never applied against the entries view.
        w.grid->setDataSource(nullptr);
        w.grid->setColumns({{QStringLiteral("fz"), QStringLiteral("fz"), 40}});
        w.grid->setDataSource(&groupSource);
        // Only the column set here is shown, with the values of the other table's rows.
        QCOMPARE(w.shownTitles(), (QStringList{"0", "1"}));
        groups.next();
        // Checked against groups, because the grid now follows that view and not the fixture's.
        VERIFY_IN_STEP_OF(w, groups);
        // Unbound, the grid shows no rows and has no current index.
        w.grid->setDataSource(nullptr);
        QCOMPARE(w.grid->model()->rowCount(), 0);
        QVERIFY(!w.grid->currentIndex().isValid());
        // A column the view does not have is an error of the view; it is
        // not caught here.
        QVERIFY_THROWS_EXCEPTION(store::DataError, w.grid->setDataSource(&w.source));
    }
};

// The .moc include that follows supplies the Q_OBJECT code for DBGridTest, which is declared in
// this .cpp file.
MJJX_TEST(DBGridTest)
#include "DBGridTest.moc"
