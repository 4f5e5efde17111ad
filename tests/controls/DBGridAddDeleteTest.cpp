/*
 * Drives a GridWindow whose grid is bound to a view of entries. By default it holds Bravo, Alpha,
 * Delta and Charlie, in that order. Each test presses keys or clicks rows, then compares the
 * view's state, the titles the grid shows, the titles stored in the file and the row marks, where
 * "*" marks an inserted row. VERIFY_IN_STEP is called after each stage. rowNumber is 1-based while
 * clickRow and mark take 0-based grid rows, so clicking row 1 (Alpha) gives rowNumber 2.
 */
#include "GridWindow.h"

#include "store/engine/DataError.h"
#include "support/ModalAnswerer.h"
#include "support/TestMain.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>

// New rows made in the grid (appended, inserted, dropped when left untouched),
// leaving the grid, and deleting a row with Ctrl+Delete.
class DBGridAddDeleteTest : public QObject {
    Q_OBJECT

private slots:
    // key is held as int for the data table. The empty list checks that End then Down also appends
    // when there is no row yet.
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
        GridWindow w(titles);
        QVERIFY(w.showAndFocus());
        // The new row lands at grid index count, so with four titles the "*" is expected at row 4.
        const int count = int(titles.size());
        GridWindow::press(Qt::Key_End);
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
        GridWindow::press(Qt::Key(key));
        // Storing the typed row and opening another new one happen in the same key press.
        QCOMPARE(w.storedTitles(), titles + QStringList{"Echo"});
        QCOMPARE(w.entries->state(), store::ViewState::Insert);
        QCOMPARE(w.grid->model()->rowCount(), count + 2);
        // Echo is at index count, and the new untouched row after it makes count + 2 rows.
        QCOMPARE(w.shownTitles().value(count), QStringLiteral("Echo"));
        VERIFY_IN_STEP(w);

        // Going back up drops the untouched one.
        GridWindow::press(Qt::Key_Up);
        QCOMPARE(w.entries->state(), store::ViewState::Browse);
        QCOMPARE(w.shownTitles(), titles + QStringList{"Echo"});
        // With four titles, Echo sits at grid index 4, which is rowNumber 5 (count + 1).
        QCOMPARE(w.entries->rowNumber(), count + 1);
        VERIFY_IN_STEP(w);
    }

    // clickRow(2) selects Delta. Insert puts the blank row at index 2 and pushes Delta and Charlie
    // down.
    void insertKeyInsertsBeforeTheCurrentRow()
    {
        GridWindow w;
        QVERIFY(w.showAndFocus());
        w.clickRow(2);
        GridWindow::press(Qt::Key_Insert);
        QCOMPARE(w.entries->state(), store::ViewState::Insert);
        QCOMPARE(w.shownTitles(), (QStringList{"Bravo", "Alpha", "", "Delta", "Charlie"}));
        QCOMPARE(w.marks(), (QStringList{"", "", "*", "", ""}));
        VERIFY_IN_STEP(w);

        // Clicking a row after the untouched new row drops it and lands on
        // the clicked entry.
        w.clickRow(4);
        // Index 4 was Charlie in the five-row list; dropping the blank row above it must still
        // leave Charlie current.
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
        // The shown order keeps Echo where it was inserted, while the stored titles have Echo
        // last.
        QCOMPARE(w.storedTitles(), (QStringList{"Bravo", "Alpha", "Delta", "Charlie", "Echo"}));
        VERIFY_IN_STEP(w);
    }

    // closeEditorFirst presses Return so the typed text is already in the row rather than still in
    // the cell editor.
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
        GridWindow::press(Qt::Key_Down);
        GridWindow::type(typed);
        if (closeEditorFirst) {
            GridWindow::press(Qt::Key_Return);
            QTRY_VERIFY(!w.editor());
        }

        // What the grid settled is in place by the time it reports leaving.
        store::ViewState stateOnExit = store::ViewState::Closed;
        QString titleOnExit;
        // The lambda captures by reference and records the state at the moment the signal fires.
        // This proves the grid settles the new row before it emits.
        connect(w.grid, &DBGrid::exited, w.grid, [&] {
            stateOnExit = w.entries->state();
            titleOnExit = w.entries->asText(kTitle);
        });
        QSignalSpy exited(w.grid, &DBGrid::exited);
        // Giving the focus to a sibling control is what counts as leaving the grid.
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
        // No case writes to the file: an untouched row is dropped and a typed one is left in
        // Insert.
        QCOMPARE(w.storedTitles().size(), 4);
        VERIFY_IN_STEP(w);
    }

    // Three focus changes must not emit exited: switching to another window and back, and opening
    // and closing the cell editor. Only moving to a sibling in the same window does.
    void exitedOnlyForAnotherControlOfTheWindow()
    {
        GridWindow w;
        QWidget other;
        auto* otherEdit = new QLineEdit(&other);
        // The spy is made before showAndFocus, so any emission during setup would be counted too.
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
        // With Ok, the clicked Alpha is removed; with Cancel, all four stay.
        QTest::newRow("ok") << int(QMessageBox::Ok) << QStringList{"Bravo", "Delta", "Charlie"};
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << QStringList{"Bravo", "Alpha", "Delta", "Charlie"};
    }
    void ctrlDeleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, stored);
        GridWindow w;
        QVERIFY(w.showAndFocus());
        // Alpha is clicked, so after either answer rowNumber 2 is expected: Delta after a delete,
        // Alpha after a cancel.
        w.clickRow(1);
        QSignalSpy exited(w.grid, &DBGrid::exited);
        // The answerer replies to each message box with the given button and records its caption
        // and text.
        testsupport::ModalAnswerer box;
        box.answerMessagesWith(QMessageBox::StandardButton(answer));
        GridWindow::press(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(box.messages().size(), 1);
        QCOMPARE(box.messages().first().caption, QStringLiteral("确认"));
        QCOMPARE(box.messages().first().text, QStringLiteral("Delete record?"));
        QCOMPARE(w.storedTitles(), stored);
        QCOMPARE(w.shownTitles(), stored);
        QCOMPARE(w.entries->rowNumber(), 2);
        // The confirmation dialog taking the focus is not a leaving of the grid.
        QCOMPARE(exited.size(), 0);
        VERIFY_IN_STEP(w);
    }

    void ctrlDeleteOnANewRowDropsOnlyIt()
    {
        GridWindow w;
        QVERIFY(w.showAndFocus());
        w.clickRow(1);
        GridWindow::press(Qt::Key_Insert);
        testsupport::ModalAnswerer box;
        // On a new row one question is still asked. Afterwards nothing is stored and the view is
        // back in Browse.
        GridWindow::press(Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(box.messages().size(), 1);
        QCOMPARE(w.storedTitles(), (QStringList{"Bravo", "Alpha", "Delta", "Charlie"}));
        QCOMPARE(w.entries->state(), store::ViewState::Browse);
        VERIFY_IN_STEP(w);
    }

    void ctrlDeleteOnAnEmptyListAsksNothing()
    {
        GridWindow w(QStringList{});
        QVERIFY(w.showAndFocus());
        testsupport::ModalAnswerer box;
        GridWindow::press(Qt::Key_Delete, Qt::ControlModifier);
        // Lets any queued dialog appear before checking that none was asked, since there is no row
        // to delete.
        QCoreApplication::processEvents();
        QVERIFY(box.messages().isEmpty());
    }
};

MJJX_TEST(DBGridAddDeleteTest)
#include "DBGridAddDeleteTest.moc"
