/*
 * Drives the lookup selector through every input that should choose a group and every input that
 * should not. Choosing cases record, inside the clicked() handler, what the views and the selector
 * held at that moment. They check that the chosen key sits in the bound row's edit buffer and
 * reaches the notebook file only when that view posts. Non-choosing cases start on Beta and
 * require the text, the settings row and the list key to stay as they were, with no click. Typing
 * cases change the application-wide keyboard input interval to split keys into bursts, and restore
 * it afterwards.
 */
#include "LookupBench.h"

#include "store/engine/DataError.h"
#include "support/PendingEvents.h"
#include "support/TestMain.h"

#include <QSignalSpy>
#include <QTest>

// Choosing in the lookup selector, with the mouse, the keys or by typing:
// a choice writes the chosen key to the bound row and reports one click;
// anything else chooses nothing.
class DBLookupComboBoxSelectionTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the selector kind, the group key the bound row starts on, an action in the
    // bench's verb:argument form, and the key that must end up chosen. A start of 42 matches no
    // group, so either arrow picks the list's first row, key 0. At either end an arrow keeps the
    // row yet still reports a click, as with Up from 0.
    void everyWayOfSelectingWritesTheKeyAndClicksOnce_data()
    {
        QTest::addColumn<bool>("moveTo");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("chosen");
        // Group selector: settings row, list of all groups.
        QTest::newRow("list click") << false << 3 << "click:Bx" << 7;
        QTest::newRow("list click on the shown group") << false << 3 << "click:Beta" << 3;
        QTest::newRow("list click from an empty text") << false << 42 << "click:alpha" << 5;
        QTest::newRow("Enter in the list") << false << 3 << "enter:alpha" << 5;
        QTest::newRow("keypad Enter in the list") << false << 3 << "keypadenter:笔记" << 1;
        QTest::newRow("Enter in the list on the shown group") << false << 3 << "enter:Beta" << 3;
        QTest::newRow("Alt+Down in the list") << false << 3 << "altdown:全部" << 0;
        QTest::newRow("Alt+Up in the list") << false << 3 << "altup:笔记" << 1;
        QTest::newRow("F4 in the list") << false << 3 << "f4:Bx" << 7;
        QTest::newRow("Down") << false << 3 << "key:down" << 5;
        QTest::newRow("Up") << false << 3 << "key:up" << 1;
        QTest::newRow("Up at the first row") << false << 0 << "key:up" << 0;
        QTest::newRow("Down at the last row") << false << 7 << "key:down" << 7;
        QTest::newRow("Down, value not in the list") << false << 42 << "key:down" << 0;
        QTest::newRow("Up, value not in the list") << false << 42 << "key:up" << 0;
        QTest::newRow("typing a capital") << false << 0 << "type:B" << 3;
        QTest::newRow("typing a small letter") << false << 0 << "type:b" << 3;
        QTest::newRow("typing a Chinese name") << false << 3 << "type:全" << 0;
        // Move-to selector: an entry, list without "全部".
        QTest::newRow("move-to list click") << true << 3 << "click:Bx" << 7;
        QTest::newRow("move-to Down") << true << 3 << "key:down" << 5;
        QTest::newRow("move-to Up at its first row") << true << 1 << "key:up" << 1;
        // The move-to list omits 全部, so from key 0 Down lands on that list's first row, 笔记 with
        // key 1.
        QTest::newRow("move-to Down from a group it does not list") << true << 0 << "key:down" << 1;
        QTest::newRow("move-to typing") << true << 3 << "type:A" << 5;
    }
    void everyWayOfSelectingWritesTheKeyAndClicksOnce()
    {
        QFETCH(bool, moveTo);
        QFETCH(int, start);
        QFETCH(QString, action);
        QFETCH(int, chosen);
        Bench bench(start, moveTo ? Bench::MoveTo : Bench::Group);
        QVERIFY(bench.show());
        // seen holds the state captured while clicked() ran, not the state after it.
        AtClick seen;
        watchClicks(bench, seen);

        bench.perform(action);
        // A failed check inside perform() does not end this function, so the test stops here
        // itself.
        if (QTest::currentTestFailed())
            return;

        // The count is polled rather than read once, so that any queued handling of the choice can
        // finish first.
        QTRY_COMPARE(seen.count, 1);
        QVERIFY(!bench.popup()->isVisible());
        // When the handler ran, everything already stood on the chosen row.
        QVERIFY(seen.boundEditing);
        // Even reselecting the group already shown puts the bound row in edit mode and writes the
        // key.
        QCOMPARE(seen.boundValue, qint64(chosen));
        QCOMPARE(seen.listKey, qint64(chosen));
        QCOMPARE(seen.listName, groupName(chosen));
        QCOMPARE(seen.shown, groupName(chosen));
        QCOMPARE(bench.box->text(), groupName(chosen));

        // The key reaches the file with the bound view's post, not before.
        if (moveTo) {
            // The entry is found by the rowid the bench recorded for its first entry.
            const QString stored = QStringLiteral("SELECT 分组 FROM 墨笺锦匣 WHERE rowid = ?1");
            QCOMPARE(bench.file.scalar(stored, {store::Value(bench.firstEntry)}).toInteger(), qint64(start));
            bench.entries.post();
            QCOMPARE(bench.file.scalar(stored, {store::Value(bench.firstEntry)}).toInteger(), qint64(chosen));
        } else {
            QCOMPARE(bench.file.setting(kGroup).toInteger(), qint64(start));
            bench.settings.post();
            QCOMPARE(bench.file.setting(kGroup).toInteger(), qint64(chosen));
        }
        // Posting must not report a second click.
        QCOMPARE(seen.count, 1);
    }

    void closingOrOtherInputSelectsNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("listOpenAfter");
        QTest::newRow("Escape after moving the highlight") << "escape:Bx" << false;
        QTest::newRow("click outside the list") << "outside:Bx" << false;
        QTest::newRow("click on the selector while the list is open") << "onbox:alpha" << false;
        QTest::newRow("click that opens the list") << "open" << true;
        QTest::newRow("wheel down") << "wheel:-120" << false;
        QTest::newRow("wheel up") << "wheel:120" << false;
        QTest::newRow("Home") << "key:home" << false;
        QTest::newRow("End") << "key:end" << false;
        QTest::newRow("PageUp") << "key:pageup" << false;
        QTest::newRow("PageDown") << "key:pagedown" << false;
        QTest::newRow("Enter on the closed selector") << "key:enter" << false;
        QTest::newRow("a letter no name starts with") << "type:z" << false;
    }
    void closingOrOtherInputSelectsNothing()
    {
        QFETCH(QString, action);
        QFETCH(bool, listOpenAfter);
        // Every row starts in the group selector on Beta, key 3. The list ends closed, except
        // after the click that opens it.
        Bench bench(3);
        QVERIFY(bench.show());
        QSignalSpy clicks(bench.box, &DBLookupComboBox::clicked);

        bench.perform(action);
        if (QTest::currentTestFailed())
            return;
        if (listOpenAfter)
            QTRY_VERIFY(bench.popup()->isVisible());
        else
            QTRY_VERIFY(!bench.popup()->isVisible());
        testsupport::processPendingEvents();  // what the list queued has run

        QCOMPARE(clicks.count(), 0);
        QCOMPARE(bench.box->text(), QStringLiteral("Beta"));
        QCOMPARE(bench.settings.state(), store::ViewState::Browse);
        QCOMPARE(bench.settings.asInteger(kGroup), 3);
        QCOMPARE(bench.groups.asInteger(kKey), 3);
    }

    void typedLettersExtendTheStartWithinTheInterval_data()
    {
        QTest::addColumn<QString>("keys");  // "|" is a pause longer than the interval
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("clicks");
        QTest::newRow("two letters") << "bx" << 7 << 2;
        QTest::newRow("two letters, other case") << "BX" << 7 << 2;
        QTest::newRow("a pause starts again") << "b|a" << 5 << 2;
        QTest::newRow("a letter that matches nothing is dropped") << "bzx" << 7 << 2;
        QTest::newRow("the same letter twice") << "bb" << 3 << 1;
    }
    void typedLettersExtendTheStartWithinTheInterval()
    {
        QFETCH(QString, keys);
        QFETCH(int, chosen);
        QFETCH(int, clicks);
        // Starting on 全部, key 0, the first b always changes the choice, so the click count shows
        // which later keys moved it too. In "bb" the second b makes "bb", which starts no name, so
        // it is dropped and only one click is reported.
        Bench bench(0);
        QVERIFY(bench.show());
        QSignalSpy clicked(bench.box, &DBLookupComboBox::clicked);
        // Within a burst every key comes inside the interval. A pause is the
        // interval running out before the next key: rather than waited for,
        // it is made shorter than the time since the last key.
        const int interval = QApplication::keyboardInputInterval();
        const int longEnough = 60000;
        QApplication::setKeyboardInputInterval(longEnough);
        const QStringList bursts = keys.split(QLatin1Char('|'));
        for (int b = 0; b < bursts.size(); ++b) {
            if (b > 0) {
                // With the interval at 0 and 2 ms gone since the last key, the burst's first key
                // starts a new search. The interval is then raised again so the rest of the burst
                // extends that start.
                QApplication::setKeyboardInputInterval(0);
                QTest::qWait(2);
                bench.type(bursts[b].left(1));
                QApplication::setKeyboardInputInterval(longEnough);
                bench.type(bursts[b].mid(1));
            } else {
                bench.type(bursts[b]);
            }
        }
        // The setting is application-wide, so it is put back before any check can end the test.
        QApplication::setKeyboardInputInterval(interval);
        QCOMPARE(clicked.count(), clicks);
        // The key is read from the settings view's buffer, since nothing posts it to the file.
        QCOMPARE(bench.settings.asInteger(kGroup), chosen);
        QCOMPARE(bench.box->text(), groupName(chosen));
    }
};

MJJX_TEST(DBLookupComboBoxSelectionTest)
#include "DBLookupComboBoxSelectionTest.moc"
