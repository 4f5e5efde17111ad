/*
 * Tests the data-bound lookup selector against a test notebook: choosing a group by mouse, keys or
 * typing, and ignoring input that should choose nothing. It also covers following the bound and
 * list views as they change, an empty bound view, drop-down sizing and data errors. A Bench writes
 * the notebook, opens four table views over one connection, and binds one selector in one of two
 * ways. As a group selector it uses the settings row and all groups; as a move-to selector it uses
 * the entries and every group except 全部. Tests act through Bench::perform, which turns a
 * verb:argument string into key presses, clicks or wheel events. watchClicks fills an AtClick
 * record with the state seen inside clicked().
 */
#include "controls/DBLookupComboBox.h"
#include "store/Connection.h"
#include "store/DataError.h"
#include "store/DataSource.h"
#include "store/TableView.h"
#include "support/TestMain.h"
#include "support/TestNotebook.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <map>
#include <memory>

namespace {

// kGroup names the group field of the settings, entries and groups tables, and kKey is the groups
// table's key field.
const QString kGroup = QStringLiteral("分组");
const QString kKey = QStringLiteral("fz");

// The groups of every test, in stored order.
const QList<QPair<int, QString>> kGroups = {
    {0, QStringLiteral("全部")}, {1, QStringLiteral("笔记")}, {3, QStringLiteral("Beta")},
    {5, QStringLiteral("alpha")}, {7, QStringLiteral("Bx")}};

// Finds the name for a group key by a linear search of kGroups. An unknown key such as 42 gives an
// empty string, which is what the selector shows for a value not in its list.
QString groupName(int id)
{
    for (const auto& [fz, name] : kGroups) {
        if (fz == id)
            return name;
    }
    return {};
}

// A notebook with the groups above, the settings row on group `start`, and
// four entries (the first in group `start`, then groups 7, 0 and 42), opened
// through the same kinds of views as the main window's; one selector in a
// small window, beside an edit box to click and focus instead.
struct Bench {
    // Group binds the settings row to the full groups view; MoveTo binds the entries view to the
    // filtered moveToGroups view.
    enum Selector { Group, MoveTo };

    // The notebook is written before connecting, so the views see the data when they open. The
    // move-to filter is set before that view opens. All views are open before the selector is
    // bound; listViewFollowsWhenOpened also tries the reverse order.
    explicit Bench(int start, Selector selector = Group)
    {
        file.setGroups(kGroups);
        file.setSetting(kGroup, store::Value(start));
        // Only the first entry's rowid is kept, so the selection test can read that entry's stored
        // group back.
        firstEntry = file.addEntry(start, QStringLiteral("一"));
        file.addEntry(7, QStringLiteral("二"));
        file.addEntry(0, QStringLiteral("三"));
        file.addEntry(42, QStringLiteral("四"));

        connection.setConnectionText(file.connectionText());
        connection.connect();
        // The filter leaves out the 全部 row, so this view, unlike groups, has four rows.
        moveToGroups.setFilter(QStringLiteral("分组<>'全部'"));
        settings.open();
        entries.open();
        groups.open();
        moveToGroups.open();

        box = new DBLookupComboBox(&window);
        box->setGeometry(10, 10, 160, 24);
        other = new QLineEdit(&window);
        other->setGeometry(10, 120, 160, 24);
        window.resize(300, 300);
        // Thirty-two rows exceed the five groups, so the open list shows every group without
        // scrolling, which clickRow checks.
        box->setDropDownRows(32);
        if (selector == Group) {
            box->setDataSource(&settingsSource);
            box->setListSource(&groupsSource);
        } else {
            box->setDataSource(&entriesSource);
            box->setListSource(&moveToSource);
        }
        box->setDataField(kGroup);
        box->setKeyField(kKey);
        box->setListField(kGroup);
        // bound and list let watchClicks read either kind of selector the same way.
        bound = selector == Group ? &settings : &entries;
        list = selector == Group ? &groups : &moveToGroups;
    }

    bool show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        // Returns whether the window was exposed in time; callers wrap the call in QVERIFY.
        return QTest::qWaitForWindowExposed(&window);
    }

    QAbstractItemView* popup() const { return box->view(); }

    bool openList()
    {
        // Opens the drop-down with Alt+Down, then waits for the view to become visible; false
        // means it never did within qWaitFor's timeout.
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        return QTest::qWaitFor([&] { return popup()->isVisible(); });
    }

    // Moves the highlight of the open list with the arrow keys, as a user
    // does; this alone selects nothing.
    void highlight(const QString& name)
    {
        const int target = box->findText(name);
        // QVERIFY and QCOMPARE here only return from this helper; callers find out through
        // QTest::currentTestFailed().
        QVERIFY(target >= 0);
        // guard caps the presses at 50, so a highlight that will not move ends in the QCOMPARE
        // failure instead of an endless loop.
        int guard = 50;
        while (popup()->currentIndex().row() != target && guard-- > 0)
            QTest::keyClick(popup(), popup()->currentIndex().row() < target ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(popup()->currentIndex().row(), target);
    }

    void clickRow(const QString& name)
    {
        // An unknown name gives findText -1 and so an invalid index, which the next check catches.
        const QModelIndex index = popup()->model()->index(box->findText(name), 0);
        QVERIFY(index.isValid());
        const QRect rect = popup()->visualRect(index);
        // The row's centre must lie inside the visible viewport, or the click would land on
        // something else.
        QVERIFY(popup()->viewport()->rect().contains(rect.center()));
        QTest::mouseClick(popup()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Types as a keyboard does: each character a key press carrying its text.
    void type(const QString& text)
    {
        for (const QChar c : text) {
            // Qt::Key values for ASCII letters and digits equal their upper-case codes, so 'b' is
            // sent as Qt::Key_B with the text "b". Any other character, such as 全, goes as
            // Qt::Key_unknown carrying only its text.
            const Qt::Key key = c.unicode() < 128 && c.isLetterOrNumber() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, box, key, QString(c), Qt::NoModifier);
        }
    }

    void wheel(int delta)
    {
        const QPointF at(box->rect().center());
        // An angle delta of 120 is one notch up and -120 one notch down. The event goes straight
        // to the selector, bypassing the window system.
        QWheelEvent event(at, box->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &event);
    }

    // A click as the window system delivers it: while the list is open, the
    // list gets it, wherever it lands.
    void clickInWindow(QWidget* target)
    {
        // The centre is mapped into window coordinates because the click goes to the window
        // handle, not to the widget.
        const QPoint at = target->mapTo(&window, target->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    }

    // Runs one way of selecting or of not selecting, as "verb:argument".
    void perform(const QString& action)
    {
        // The verb is the text before the first colon and the argument is everything after it, so
        // "open" has an empty argument.
        const QString verb = action.section(QLatin1Char(':'), 0, 0);
        const QString arg = action.section(QLatin1Char(':'), 1);
        // These keys act in the open list: perform opens it and highlights the named row before
        // sending the key to the list. The maps are static, so they are built once.
        static const std::map<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> listKeys = {
            {QStringLiteral("enter"), {Qt::Key_Return, Qt::NoModifier}},
            {QStringLiteral("keypadenter"), {Qt::Key_Enter, Qt::KeypadModifier}},
            {QStringLiteral("altdown"), {Qt::Key_Down, Qt::AltModifier}},
            {QStringLiteral("altup"), {Qt::Key_Up, Qt::AltModifier}},
            {QStringLiteral("f4"), {Qt::Key_F4, Qt::NoModifier}},
            {QStringLiteral("escape"), {Qt::Key_Escape, Qt::NoModifier}},
        };
        // These keys go to the closed selector. "enter" appears in both maps under different
        // verbs: "enter:alpha" acts in the list and "key:enter" acts on the closed box.
        static const std::map<QString, Qt::Key> closedKeys = {
            {QStringLiteral("up"), Qt::Key_Up},         {QStringLiteral("down"), Qt::Key_Down},
            {QStringLiteral("home"), Qt::Key_Home},     {QStringLiteral("end"), Qt::Key_End},
            {QStringLiteral("pageup"), Qt::Key_PageUp}, {QStringLiteral("pagedown"), Qt::Key_PageDown},
            {QStringLiteral("enter"), Qt::Key_Return},
        };
        if (verb == QLatin1String("click")) {
            // A failure here returns from perform at once, skipping the rest of the action.
            QVERIFY(openList());
            clickRow(arg);
        } else if (listKeys.count(verb)) {
            QVERIFY(openList());
            highlight(arg);
            const auto [key, modifiers] = listKeys.at(verb);
            QTest::keyClick(popup(), key, modifiers);
        } else if (verb == QLatin1String("outside")) {
            QVERIFY(openList());
            highlight(arg);
            clickInWindow(other);
        } else if (verb == QLatin1String("onbox")) {
            QVERIFY(openList());
            highlight(arg);
            clickInWindow(box);
        } else if (verb == QLatin1String("key")) {
            QVERIFY(closedKeys.count(arg));
            QTest::keyClick(box, closedKeys.at(arg));
        } else if (verb == QLatin1String("type")) {
            type(arg);
        } else if (verb == QLatin1String("wheel")) {
            wheel(arg.toInt());
        } else if (verb == QLatin1String("open")) {
            // A plain left click on the closed selector, which is expected to leave the list open.
            QTest::mouseClick(box, Qt::LeftButton);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
        }
    }

    TestNotebook file;
    // Rowid of the first entry, which is in the start group.
    qint64 firstEntry = 0;
    // Declared before the views that take it, so it is built first and destroyed last.
    store::Connection connection;
    store::TableView settings{connection, QStringLiteral("初始化")};
    store::TableView entries{connection, QStringLiteral("墨笺锦匣")};
    store::TableView groups{connection, QStringLiteral("分组")};
    // A second view on the groups table, filtered for the move-to selector; its current row moves
    // independently of groups.
    store::TableView moveToGroups{connection, QStringLiteral("分组")};
    store::DataSource settingsSource{&settings};
    store::DataSource entriesSource{&entries};
    store::DataSource groupsSource{&groups};
    store::DataSource moveToSource{&moveToGroups};
    // Non-owning pointers to the views that the chosen selector kind is bound to.
    store::TableView* bound = nullptr;
    store::TableView* list = nullptr;
    // Parent of box and other, which are deleted with it. Declared after the views and sources, it
    // is destroyed before them, so the selector goes before anything it is bound to.
    QWidget window;
    DBLookupComboBox* box = nullptr;
    QLineEdit* other = nullptr;
};

// What the views and the selector looked like when clicked() ran.
struct AtClick {
    // Number of clicked() signals seen; the other fields hold the values from the latest one.
    int count = 0;
    // Starts at -1, so a handler that never ran differs from key 0, 全部.
    qint64 listKey = -1;
    QString listName;
    QString shown;
    qint64 boundValue = -1;
    // Whether the bound view was in edit mode when the click came.
    bool boundEditing = false;
};

void watchClicks(Bench& bench, AtClick& seen)
{
    // The selector is the connection's context, so the recorder is dropped when the selector is
    // deleted. bench and seen are captured by reference and must outlive any emission.
    QObject::connect(bench.box, &DBLookupComboBox::clicked, bench.box, [&bench, &seen] {
        ++seen.count;
        seen.listKey = bench.list->asInteger(kKey);
        seen.listName = bench.list->asText(kGroup);
        seen.shown = bench.box->text();
        seen.boundValue = bench.bound->asInteger(kGroup);
        seen.boundEditing = bench.bound->isEditing();
    });
}

}  // namespace

// Each data table feeds the slot of the same name without _data. Every row builds its own Bench,
// so only application-wide settings, such as the keyboard input interval, could carry from one row
// to the next.
class DBLookupComboBoxTest : public QObject {
    Q_OBJECT

private slots:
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
        // At either end an arrow keeps the row yet still reports one click.
        QTest::newRow("Up at the first row") << false << 0 << "key:up" << 0;
        QTest::newRow("Down at the last row") << false << 7 << "key:down" << 7;
        // From a key not in the list, either arrow goes to the first row, 全部 with key 0.
        QTest::newRow("Down, value not in the list") << false << 42 << "key:down" << 0;
        QTest::newRow("Up, value not in the list") << false << 42 << "key:up" << 0;
        QTest::newRow("typing a capital") << false << 0 << "type:B" << 3;
        QTest::newRow("typing a small letter") << false << 0 << "type:b" << 3;
        QTest::newRow("typing a Chinese name") << false << 3 << "type:全" << 0;
        // Move-to selector: an entry, list without "全部".
        QTest::newRow("move-to list click") << true << 3 << "click:Bx" << 7;
        QTest::newRow("move-to Down") << true << 3 << "key:down" << 5;
        QTest::newRow("move-to Up at its first row") << true << 1 << "key:up" << 1;
        // With 全部 left out, Down from key 0 lands on the move-to list's first row, 笔记 with key 1.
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
        AtClick seen;
        watchClicks(bench, seen);

        bench.perform(action);
        // A failed check inside perform() returns only from that helper, so the test stops here.
        if (QTest::currentTestFailed())
            return;

        // Polled rather than read once, so queued handling of the choice can finish first.
        QTRY_COMPARE(seen.count, 1);
        QVERIFY(!bench.popup()->isVisible());
        // When the handler ran, everything already stood on the chosen row.
        QVERIFY(seen.boundEditing);
        QCOMPARE(seen.boundValue, qint64(chosen));
        QCOMPARE(seen.listKey, qint64(chosen));
        QCOMPARE(seen.listName, groupName(chosen));
        QCOMPARE(seen.shown, groupName(chosen));
        QCOMPARE(bench.box->text(), groupName(chosen));

        // The key reaches the file with the bound view's post, not before.
        if (moveTo) {
            // Reads the first entry's group straight from the file by its rowid, showing the key
            // is not stored until the entry view posts.
            const QString stored = QStringLiteral("SELECT 分组 FROM 墨笺锦匣 WHERE rowid = ?1");
            QCOMPARE(bench.file.scalar(stored, {store::Value(bench.firstEntry)}).toInteger(), qint64(start));
            bench.entries.post();
            QCOMPARE(bench.file.scalar(stored, {store::Value(bench.firstEntry)}).toInteger(), qint64(chosen));
        } else {
            QCOMPARE(bench.file.setting(kGroup).toInteger(), qint64(start));
            bench.settings.post();
            QCOMPARE(bench.file.setting(kGroup).toInteger(), qint64(chosen));
        }
        // Posting does not emit a second click.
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
        // Every row starts in the group selector on Beta, key 3.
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
        QTest::qWait(20);  // let anything queued by the list run

        QCOMPARE(clicks.count(), 0);
        QCOMPARE(bench.box->text(), QStringLiteral("Beta"));
        // The settings row must not even enter edit mode, let alone change value.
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
        // Starting on 全部, the first b always changes the choice, so the click count shows which
        // later keys moved it. In "bzx", z starts no name and is dropped, then x makes "bx", which
        // is Bx.
        Bench bench(0);
        QVERIFY(bench.show());
        QSignalSpy clicked(bench.box, &DBLookupComboBox::clicked);
        const int interval = QApplication::keyboardInputInterval();
        // Keys sent back to back fall well within 300 ms and share a burst. The 600 ms wait after
        // each burst exceeds the interval, so the next burst starts a new search.
        QApplication::setKeyboardInputInterval(300);
        for (const QString& burst : keys.split(QLatin1Char('|'))) {
            bench.type(burst);
            QTest::qWait(600);
        }
        // Restored before any check can end the test, since the setting is application-wide.
        QApplication::setKeyboardInputInterval(interval);
        QCOMPARE(clicked.count(), clicks);
        // The key is read from the settings view's buffer, since nothing posts it.
        QCOMPARE(bench.settings.asInteger(kGroup), chosen);
        QCOMPARE(bench.box->text(), groupName(chosen));
    }

    void textFollowsTheBoundValue_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("listRow");  // row number of the groups view afterwards
        // Groups view rows: 1 全部, 2 笔记, 3 Beta, 4 alpha, 5 Bx.
        QTest::newRow("value written") << "write 7" << "Bx" << 5;
        // Cancelling drops the written 7, so the text and the list return to Beta at row 3.
        QTest::newRow("value written and dropped") << "write 7, cancel" << "Beta" << 3;
        QTest::newRow("value written and posted") << "write 5, post" << "alpha" << 4;
        // 42 is no group's key, so the text clears while the list stays on row 2, where the first
        // step put it.
        QTest::newRow("value not in the list") << "list to 2, write 42" << "" << 2;
        QTest::newRow("list moved by others") << "list to 5" << "Beta" << 5;
        // A closed list view has no current row, reported as -1.
        QTest::newRow("list closed") << "list close" << "" << -1;
        QTest::newRow("list reopened") << "list close, list open" << "Beta" << 3;
        QTest::newRow("bound view closed") << "list to 1, bound close" << "" << 1;
        QTest::newRow("bound view reopened") << "bound close, list to 1, bound open" << "Beta" << 3;
        QTest::newRow("shown group renamed") << "rename Beta" << "Beta改" << 3;
    }
    void textFollowsTheBoundValue()
    {
        QFETCH(QString, change);
        QFETCH(QString, shown);
        QFETCH(int, listRow);
        Bench bench(3);
        QSignalSpy clicks(bench.box, &DBLookupComboBox::clicked);
        QCOMPARE(bench.box->text(), QStringLiteral("Beta"));
        QCOMPARE(bench.groups.rowNumber(), 3);

        for (const QString& step : change.split(QStringLiteral(", "))) {
            // The last space-separated word is the argument: "write 7" gives "7", "list to 2"
            // gives "2", and a one-word step gives itself.
            const QString arg = step.section(QLatin1Char(' '), -1);
            if (step.startsWith(QLatin1String("write"))) {
                bench.settings.edit();
                bench.settings.setValue(kGroup, store::Value(arg.toInt()));
            } else if (step == QLatin1String("cancel")) {
                bench.settings.cancel();
            } else if (step == QLatin1String("post")) {
                bench.settings.post();
            } else if (step.startsWith(QLatin1String("list to"))) {
                bench.groups.goToRow(arg.toInt());
            } else if (step == QLatin1String("list close")) {
                bench.groups.close();
            } else if (step == QLatin1String("list open")) {
                bench.groups.open();
            } else if (step == QLatin1String("bound close")) {
                bench.settings.close();
            } else if (step == QLatin1String("bound open")) {
                bench.settings.open();
            } else if (step.startsWith(QLatin1String("rename"))) {
                bench.groups.edit();
                bench.groups.setValue(kGroup, store::Value(arg + QStringLiteral("改")));
                bench.groups.post();
            } else {
                // An unrecognised step fails the row and names it.
                QFAIL(qPrintable(step));
            }
        }

        QCOMPARE(bench.box->text(), shown);
        QCOMPARE(bench.groups.rowNumber(), listRow);
        // None of these changes comes through the selector, so none may report a click.
        QCOMPARE(clicks.count(), 0);
        // Drop-down index 2 is the third group in kGroups, Beta, now renamed.
        if (change.startsWith(QLatin1String("rename")))
            QCOMPARE(bench.box->itemText(2), shown);  // the drop-down has the new name too
    }

    void moveToSelectorFollowsTheEntries_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("listKey");  // fz of the move-to view's current row afterwards
        QTest::newRow("first entry") << "" << "Beta" << 3;
        QTest::newRow("next entry") << "row 2" << "Bx" << 7;
        QTest::newRow("entry of 全部: not listed, list stays") << "row 3" << "" << 3;
        QTest::newRow("entry of a deleted group") << "row 4" << "" << 3;
        QTest::newRow("filter of another group") << "filter 7" << "Bx" << 7;
        QTest::newRow("new entry") << "insert" << "" << 3;
    }
    void moveToSelectorFollowsTheEntries()
    {
        QFETCH(QString, change);
        QFETCH(QString, shown);
        QFETCH(int, listKey);
        // The entries are, in order, in groups 3, 7, 0 and 42. So row 2 shows Bx, row 3 is in 全部,
        // which this list omits, and row 4 is in a group that does not exist.
        Bench bench(3, Bench::MoveTo);
        QSignalSpy clicks(bench.box, &DBLookupComboBox::clicked);
        if (change.startsWith(QLatin1String("row")))
            bench.entries.goToRow(change.section(QLatin1Char(' '), 1).toInt());
        else if (change.startsWith(QLatin1String("filter")))
            bench.entries.setFilter(QStringLiteral("分组='%1'").arg(change.section(QLatin1Char(' '), 1)));
        else if (change == QLatin1String("insert"))
            bench.entries.insert();

        QCOMPARE(bench.box->text(), shown);
        QCOMPARE(bench.moveToGroups.asInteger(kKey), listKey);
        QCOMPARE(clicks.count(), 0);
        // The move-to list never offers "全部".
        QCOMPARE(bench.box->count(), 4);
        QCOMPARE(bench.box->findText(QStringLiteral("全部")), -1);
    }

    void listViewFollowsWhenOpened_data()
    {
        QTest::addColumn<bool>("bindFirst");
        QTest::newRow("selector bound before the list view opens") << true;
        QTest::newRow("selector bound to an open list view") << false;
    }
    void listViewFollowsWhenOpened()
    {
        QFETCH(bool, bindFirst);
        // Builds its own views instead of a Bench so the selector can be bound before either view
        // opens. The stored setting 5 is alpha, row 4 of the groups view.
        TestNotebook file;
        file.setGroups(kGroups);
        file.setSetting(kGroup, store::Value(5));
        store::Connection connection;
        connection.setConnectionText(file.connectionText());
        connection.connect();
        store::TableView settings(connection, QStringLiteral("初始化"));
        store::TableView groups(connection, QStringLiteral("分组"));
        store::DataSource settingsSource(&settings);
        store::DataSource groupsSource(&groups);
        DBLookupComboBox box;
        QSignalSpy clicks(&box, &DBLookupComboBox::clicked);
        auto bind = [&] {
            box.setDataSource(&settingsSource);
            box.setDataField(kGroup);
            box.setListSource(&groupsSource);
            box.setKeyField(kKey);
            box.setListField(kGroup);
        };
        if (bindFirst)
            bind();
        settings.open();
        groups.open();
        if (!bindFirst)
            bind();

        QCOMPARE(groups.rowNumber(), 4);
        QCOMPARE(groups.asText(kGroup), QStringLiteral("alpha"));
        QCOMPARE(box.text(), QStringLiteral("alpha"));
        QCOMPARE(box.count(), kGroups.size());
        QCOMPARE(clicks.count(), 0);
    }

    void emptyBoundView_data()
    {
        QTest::addColumn<bool>("selects");
        QTest::addColumn<QString>("action");
        QTest::newRow("selecting starts a new row") << true << "key:down";
        QTest::newRow("Down does nothing") << false << "key:down";
        QTest::newRow("list click does nothing") << false << "click:alpha";
        QTest::newRow("typing does nothing") << false << "type:b";
    }
    void emptyBoundView()
    {
        QFETCH(bool, selects);
        QFETCH(QString, action);
        Bench bench(3, Bench::MoveTo);
        bench.box->setSelectsOnEmptyRecord(selects);
        // No entry is in group 99, so the filtered entries view is empty.
        bench.entries.setFilter(QStringLiteral("分组='99'"));
        // Row 2 of the move-to list is Beta. The selects row still ends on 笔记, the list's first
        // row, while the other rows leave the list on row 2.
        bench.moveToGroups.goToRow(2);
        QCOMPARE(bench.box->text(), QString());
        QVERIFY(bench.show());
        QSignalSpy clicks(bench.box, &DBLookupComboBox::clicked);

        bench.perform(action);
        // A failed check inside perform() returns only from that helper, so the test stops here.
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!bench.popup()->isVisible());

        if (selects) {
            QCOMPARE(clicks.count(), 1);
            // Choosing on the empty view inserts a new entry holding the chosen key.
            QCOMPARE(bench.entries.state(), store::ViewState::Insert);
            QCOMPARE(bench.entries.asInteger(kGroup), 1);
            QCOMPARE(bench.box->text(), QStringLiteral("笔记"));
        } else {
            QCOMPARE(clicks.count(), 0);
            QCOMPARE(bench.entries.state(), store::ViewState::Browse);
            QCOMPARE(bench.entries.rowCount(), 0);
            QCOMPARE(bench.moveToGroups.rowNumber(), 2);
            QCOMPARE(bench.box->text(), QString());
        }
    }

    void dropDownShowsTheSetNumberOfRows()
    {
        // The toolkit's menu-like drop-down would ignore the number and fill
        // the screen.
        DBLookupComboBox box;
        QStringList names;
        for (int i = 0; i < 40; ++i)
            names << QStringLiteral("组%1").arg(i);
        box.addItems(names);
        box.setDropDownRows(32);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.showPopup();
        QTRY_VERIFY(box.view()->isVisible());
        // Forty items exceed the 32 requested rows, so the integer ratio of viewport height to row
        // height must be exactly 32.
        QCOMPARE(box.view()->viewport()->height() / box.view()->sizeHintForRow(0), 32);
    }

    void dataErrorsReachTheCaller()
    {
        Bench bench(3);
        QSignalSpy clicks(bench.box, &DBLookupComboBox::clicked);
        // With the bound view closed, the next Down fails inside the selector.
        bench.settings.close();
        // Discards errors reported earlier, so the count below holds only what the Down key
        // caused.
        testsupport::takeReportedErrors();
        QTest::keyClick(bench.box, Qt::Key_Down);
        // The error ends the key's handling and reaches the application's error box.
        const QStringList errors = testsupport::takeReportedErrors();
        QCOMPARE(errors.size(), 1);
        // The message must name the settings table, 初始化, that the closed bound view reads.
        QVERIFY2(errors.first().contains(QStringLiteral("初始化")), qPrintable(errors.first()));
        QCOMPARE(clicks.count(), 0);
        // The closed bound view has no value, so the text stays empty.
        QCOMPARE(bench.box->text(), QString());
    }
};

MJJX_TEST(DBLookupComboBoxTest)
#include "DBLookupComboBoxTest.moc"
