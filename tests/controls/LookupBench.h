/*
 * Builds a test bench for a DBLookupComboBox: a notebook with the groups in kGroups, the settings
 * row set to a starting group and four entries, read through four table views on one connection.
 * The Selector picks the pair the box is bound to: the settings view with the groups list, or the
 * entries view with the filtered moveToGroups list. bound and list record that pair, so perform,
 * the checks and watchClicks read the same views either way. perform turns "verb:argument" strings
 * into key, mouse and wheel input. watchClicks fills an AtClick with a snapshot of the views each
 * time clicked is emitted.
 */
#pragma once

#include "controls/DBLookupComboBox.h"
#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/views/DataSource.h"
#include "store/notebook/GroupList.h"
#include "store/notebook/Schema.h"
#include "store/views/TableView.h"
#include "support/TestNotebook.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <map>
#include <memory>

inline const QString kGroup = QStringLiteral("分组");
inline const QString kKey = QStringLiteral("fz");

// The groups of every test, in stored order.
inline const QList<QPair<int, QString>> kGroups = {
    {0, QStringLiteral("全部")}, {1, QStringLiteral("笔记")}, {3, QStringLiteral("Beta")},
    {5, QStringLiteral("alpha")}, {7, QStringLiteral("Bx")}};

// Returns an empty string for an id not in kGroups; for example 42, the fourth entry's group,
// gives "".
inline QString groupName(int id)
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
    enum Selector { Group, MoveTo };

    // Group 42 has no row in kGroups, so the fourth entry's key matches nothing in either list.
    explicit Bench(int start, Selector selector = Group)
    {
        file.setGroups(kGroups);
        file.setSetting(kGroup, store::Value(start));
        firstEntry = file.addEntry(start, QStringLiteral("一"));
        file.addEntry(7, QStringLiteral("二"));
        file.addEntry(0, QStringLiteral("三"));
        file.addEntry(42, QStringLiteral("四"));

        connection.setConnectionText(file.connectionText());
        connection.connect();
        moveToGroups.setFilter(store::everyGroupButAllEntriesFilter());
        settings.open();
        entries.open();
        groups.open();
        moveToGroups.open();

        box = new DBLookupComboBox(&window);
        box->setGeometry(10, 10, 160, 24);
        other = new QLineEdit(&window);
        other->setGeometry(10, 120, 160, 24);
        window.resize(300, 300);
        // 32 rows is more than the five groups, which clickRow needs, since it requires the row's
        // centre to lie inside the viewport.
        box->setDropDownRows(32);
        if (selector == Group) {
            box->setDataSource(&settingsSource);
            box->setListSource(&groupsSource);
        } else {
            box->setDataSource(&entriesSource);
            box->setListSource(&moveToSource);
        }
        // These field names line up with watchClicks, which reads kGroup from the bound view and
        // kKey and kGroup from the list.
        box->setDataField(kGroup);
        box->setKeyField(kKey);
        box->setListField(kGroup);
        bound = selector == Group ? &settings : &entries;
        list = selector == Group ? &groups : &moveToGroups;
    }

    // Waits only for the window to be exposed, not for it to become active; false means it never
    // appeared.
    bool show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowExposed(&window);
    }

    QAbstractItemView* popup() const { return box->view(); }

    // Alt+Down is sent to the closed box; the result is false if the popup is still hidden when
    // qWaitFor times out.
    bool openList()
    {
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        return QTest::qWaitFor([&] { return popup()->isVisible(); });
    }

    // Moves the highlight of the open list with the arrow keys, as a user
    // does; this alone selects nothing.
    void highlight(const QString& name)
    {
        const int target = box->findText(name);
        QVERIFY(target >= 0);
        int guard = 50;
        while (popup()->currentIndex().row() != target && guard-- > 0)
            QTest::keyClick(popup(), popup()->currentIndex().row() < target ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(popup()->currentIndex().row(), target);
    }

    void clickRow(const QString& name)
    {
        const QModelIndex index = popup()->model()->index(box->findText(name), 0);
        QVERIFY(index.isValid());
        const QRect rect = popup()->visualRect(index);
        QVERIFY(popup()->viewport()->rect().contains(rect.center()));
        QTest::mouseClick(popup()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Types as a keyboard does: each character a key press carrying its text.
    void type(const QString& text)
    {
        for (const QChar c : text) {
            // Qt::Key values for A–Z and 0–9 equal their uppercase ASCII codes, so 'b' is sent as
            // Qt::Key_B with text "b"; any other character, such as a CJK one, goes as Key_unknown
            // with its text.
            const Qt::Key key = c.unicode() < 128 && c.isLetterOrNumber() ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, box, key, QString(c), Qt::NoModifier);
        }
    }

    void wheel(int delta)
    {
        // The vertical angle delta is `delta` (120 is one notch), the pixel delta is zero, and the
        // event goes straight to the box at its centre.
        const QPointF at(box->rect().center());
        QWheelEvent event(at, box->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &event);
    }

    // A click as the window system delivers it: while the list is open, the
    // list gets it, wherever it lands.
    void clickInWindow(QWidget* target)
    {
        // mapTo needs the target to be inside the window; the click is sent to the QWindow, not to
        // the widget, so Qt routes it to whichever widget should receive it.
        const QPoint at = target->mapTo(&window, target->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
    }

    // Runs one way of selecting or of not selecting, as "verb:argument".
    void perform(const QString& action)
    {
        // section(':', 1) keeps everything after the first colon, so the argument may itself hold
        // colons, and a bare verb such as "open" gets an empty argument.
        const QString verb = action.section(QLatin1Char(':'), 0, 0);
        const QString arg = action.section(QLatin1Char(':'), 1);
        static const std::map<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> listKeys = {
            {QStringLiteral("enter"), {Qt::Key_Return, Qt::NoModifier}},
            {QStringLiteral("keypadenter"), {Qt::Key_Enter, Qt::KeypadModifier}},
            {QStringLiteral("altdown"), {Qt::Key_Down, Qt::AltModifier}},
            {QStringLiteral("altup"), {Qt::Key_Up, Qt::AltModifier}},
            {QStringLiteral("f4"), {Qt::Key_F4, Qt::NoModifier}},
            {QStringLiteral("escape"), {Qt::Key_Escape, Qt::NoModifier}},
        };
        static const std::map<QString, Qt::Key> closedKeys = {
            {QStringLiteral("up"), Qt::Key_Up},         {QStringLiteral("down"), Qt::Key_Down},
            {QStringLiteral("home"), Qt::Key_Home},     {QStringLiteral("end"), Qt::Key_End},
            {QStringLiteral("pageup"), Qt::Key_PageUp}, {QStringLiteral("pagedown"), Qt::Key_PageDown},
            {QStringLiteral("enter"), Qt::Key_Return},
        };
        // Examples: "click:alpha" opens the list and clicks alpha's row; "escape:Bx" highlights
        // Bx, then presses Escape; "key:down" presses Down on the closed box; "wheel:-120" scrolls
        // one notch down. "enter" is in both maps, but listKeys is checked first, so the
        // closed-box Return is reached only as "key:enter".
        if (verb == QLatin1String("click")) {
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
            QTest::mouseClick(box, Qt::LeftButton);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
        }
    }

    TestNotebook file;
    qint64 firstEntry = 0;
    store::NotebookConnection connection;
    store::TableView settings{connection, store::schema::kSettingsTable};
    store::TableView entries{connection, store::schema::kEntriesTable};
    store::TableView groups{connection, store::schema::kGroupsTable};
    store::TableView moveToGroups{connection, store::schema::kGroupsTable};
    store::DataSource settingsSource{&settings};
    store::DataSource entriesSource{&entries};
    store::DataSource groupsSource{&groups};
    store::DataSource moveToSource{&moveToGroups};
    store::TableView* bound = nullptr;
    store::TableView* list = nullptr;
    QWidget window;
    DBLookupComboBox* box = nullptr;
    QLineEdit* other = nullptr;
};

// What the views and the selector looked like when clicked() ran.
struct AtClick {
    // The -1 defaults and a zero count show that clicked was never emitted.
    int count = 0;
    qint64 listKey = -1;
    QString listName;
    QString shown;
    qint64 boundValue = -1;
    bool boundEditing = false;
};

inline void watchClicks(Bench& bench, AtClick& seen)
{
    // The lambda holds bench and seen by reference, so both must outlive the box; using the box as
    // context removes the connection when the box is destroyed.
    QObject::connect(bench.box, &DBLookupComboBox::clicked, bench.box, [&bench, &seen] {
        ++seen.count;
        seen.listKey = bench.list->asInteger(kKey);
        seen.listName = bench.list->asText(kGroup);
        seen.shown = bench.box->text();
        seen.boundValue = bench.bound->asInteger(kGroup);
        seen.boundEditing = bench.bound->isEditing();
    });
}
