/*
 * Checks what the lookup selector displays, as opposed to how a group is chosen. Its text tracks
 * the key in the bound view through edits, cancels, posts, closes and renames, and the list view's
 * current row is moved to match. A move-to selector follows the entries view's current row
 * instead. Several cases build a bench on a starting group, change its views directly, then
 * compare the text, the list view's position and a spy that must record no clicked() signal.
 * Others open the drop-down to measure its rows and width, or call openListPlace with fixed
 * rectangles. The last checks that a data error from a closed bound view is reported once.
 */
#include "LookupBench.h"

#include "controls/DropDownWidth.h"
#include "store/notebook/NotebookConnection.h"
#include "store/engine/DataError.h"
#include "store/notebook/Schema.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

// What the lookup selector shows: the name for the bound key, its list in
// step with the list view, and what it does on an empty or failing view.
class DBLookupComboBoxDisplayTest : public QObject {
    Q_OBJECT

private slots:
    // Each row is a comma-separated script of steps, applied in order to a bench whose settings
    // row starts on group 3, Beta, at row 3 of the groups view. For example "list to 2, write 42"
    // moves the list to 笔记, then writes a key that no group has, so the text clears while the list
    // stays on row 2.
    void textFollowsTheBoundValue_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("listRow");  // row number of the groups view afterwards
        // Groups view rows: 1 全部, 2 笔记, 3 Beta, 4 alpha, 5 Bx.
        QTest::newRow("value written") << "write 7" << "Bx" << 5;
        QTest::newRow("value written and dropped") << "write 7, cancel" << "Beta" << 3;
        QTest::newRow("value written and posted") << "write 5, post" << "alpha" << 4;
        QTest::newRow("value not in the list") << "list to 2, write 42" << "" << 2;
        QTest::newRow("list moved by others") << "list to 5" << "Beta" << 5;
        // Closing the list view leaves it with no current row, reported as row number -1, and
        // nothing to show.
        QTest::newRow("list closed") << "list close" << "" << -1;
        QTest::newRow("list reopened") << "list close, list open" << "Beta" << 3;
        // With the bound view closed, the text is empty but the list view stays where the earlier
        // step put it; reopening the bound view brings both back to Beta at row 3.
        QTest::newRow("bound view closed") << "list to 1, bound close" << "" << 1;
        QTest::newRow("bound view reopened") << "bound close, list to 1, bound open" << "Beta" << 3;
        // The rename goes through the groups view itself, so the text and the drop-down item must
        // take the new name while the key stays 3.
        QTest::newRow("shown group renamed") << "rename Beta" << "Beta改" << 3;
    }
    void textFollowsTheBoundValue()
    {
        QFETCH(QString, change);
        QFETCH(QString, shown);
        QFETCH(int, listRow);
        Bench bench(3);
        QSignalSpy clicks(bench.box, &DBLookupComboBox::clicked);
        // These two checks fix the starting state that every row's expectations are measured from.
        QCOMPARE(bench.box->text(), QStringLiteral("Beta"));
        QCOMPARE(bench.groups.rowNumber(), 3);

        for (const QString& step : change.split(QStringLiteral(", "))) {
            // The argument is the last space-separated word: "write 7" gives "7" and "list to 5"
            // gives "5". A one-word step such as "cancel" gives the step itself, which its branch
            // ignores.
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
                // An unrecognised step fails the row and names the step, so a typo in the data
                // cannot pass unnoticed.
                QFAIL(qPrintable(step));
            }
        }

        QCOMPARE(bench.box->text(), shown);
        QCOMPARE(bench.groups.rowNumber(), listRow);
        // None of these changes is made through the selector, so none may report a click.
        QCOMPARE(clicks.count(), 0);
        // Drop-down index 2 is the third group in stored order, after 全部 and 笔记, which is Beta
        // before the rename.
        if (change.startsWith(QLatin1String("rename")))
            QCOMPARE(bench.box->itemText(2), shown);  // the drop-down has the new name too
    }

    // The bench binds a move-to selector to the entries view, whose first entry is in group 3.
    // Each row moves or filters that view and checks the text and the key of the move-to list's
    // current row.
    void moveToSelectorFollowsTheEntries_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("listKey");  // fz of the move-to view's current row afterwards
        QTest::newRow("first entry") << "" << "Beta" << 3;
        QTest::newRow("next entry") << "row 2" << "Bx" << 7;
        // An entry whose group the move-to list does not offer, or that no longer exists, clears
        // the text but leaves the list on its earlier key 3.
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
        Bench bench(3, Bench::MoveTo);
        QSignalSpy clicks(bench.box, &DBLookupComboBox::clicked);
        // Only the first word after the verb is used: "row 2" calls goToRow(2), and "filter 7"
        // builds the filter 分组='7'. The empty change applies nothing and checks the initial state.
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
    // Binding the selector before or after both views open must end the same way. The stored
    // setting 5 puts the groups view on alpha at row 4, the selector shows alpha, all five groups
    // are listed, and no click is reported.
    void listViewFollowsWhenOpened()
    {
        QFETCH(bool, bindFirst);
        TestNotebook file;
        file.setGroups(kGroups);
        file.setSetting(kGroup, store::Value(5));
        store::NotebookConnection connection;
        connection.setConnectionText(file.connectionText());
        connection.connect();
        store::TableView settings(connection, store::schema::kSettingsTable);
        store::TableView groups(connection, store::schema::kGroupsTable);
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
    // Only the first row sets selectsOnEmptyRecord; the other three show that, without it, an
    // empty bound view ignores Down, a list click and typing alike.
    void emptyBoundView()
    {
        QFETCH(bool, selects);
        QFETCH(QString, action);
        Bench bench(3, Bench::MoveTo);
        bench.box->setSelectsOnEmptyRecord(selects);
        // No entry is in group 99, so the filtered entries view is empty.
        bench.entries.setFilter(QStringLiteral("分组='99'"));
        // Parking the move-to list on row 2, Beta, shows that a selection from the empty view
        // starts at the list's first row, 笔记 with key 1, and not after the current row.
        bench.moveToGroups.goToRow(2);
        QCOMPARE(bench.box->text(), QString());
        QVERIFY(bench.show());
        QSignalSpy clicks(bench.box, &DBLookupComboBox::clicked);

        bench.perform(action);
        // A failed check inside perform() does not end this function, so the test returns here
        // before its own checks add misleading failures.
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!bench.popup()->isVisible());

        if (selects) {
            // Choosing on the empty view inserts a new row holding the chosen key, leaving the
            // view in Insert state after exactly one click.
            QCOMPARE(clicks.count(), 1);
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
        // height must come out at exactly 32.
        QCOMPARE(box.view()->viewport()->height() / box.view()->sizeHintForRow(0), 32);
    }

    // The open list shows its items whole where the screen has room, and is
    // never wider than they need nor than the screen.
    void dropDownIsAsWideAsItsItemsWithinTheScreen_data()
    {
        QTest::addColumn<int>("boxWidth");
        QTest::addColumn<int>("nameLength");
        QTest::addColumn<QString>("expected");  // "box", "items" or "screen"
        QTest::newRow("short names, wide box") << 200 << 2 << "box";
        QTest::newRow("longer names, narrow box") << 47 << 12 << "items";
        QTest::newRow("a 1,000-character name") << 47 << 1000 << "screen";
    }
    // With 2-character names, the 200-pixel box is already wide enough. With 12 characters, the
    // 47-pixel box is widened to fit the items. A 1,000-character name is cut to the screen's
    // available width.
    void dropDownIsAsWideAsItsItemsWithinTheScreen()
    {
        QFETCH(int, boxWidth);
        QFETCH(int, nameLength);
        QFETCH(QString, expected);
        DBLookupComboBox box;
        box.addItems({QStringLiteral("全部"), QString(nameLength, QChar(u'组'))});
        box.setGeometry(10, 10, boxWidth, 20);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.showPopup();
        QTRY_VERIFY(box.view()->isVisible());
        QWidget* popup = box.view()->window();
        const QRect screen = box.screen()->availableGeometry();
        // In all three cases the popup must lie wholly inside the available screen area.
        QVERIFY(screen.contains(popup->geometry()));
        // around is what the popup window adds around its viewport, so items is the width needed
        // to show the widest item whole.
        const int around = popup->width() - box.view()->viewport()->width();
        const int items = box.view()->sizeHintForColumn(0) + around;
        if (expected == QLatin1String("box")) {
            QVERIFY(items <= popup->width());
            QCOMPARE(popup->width(), box.width());
        } else if (expected == QLatin1String("items")) {
            QCOMPARE(popup->width(), items);
        } else {
            QVERIFY(items > screen.width());
            QCOMPARE(popup->width(), screen.width());
        }
        box.hidePopup();
    }

    void openListStaysOnTheScreen_data()
    {
        // openListPlace takes the popup's first rectangle, the width its items need and the
        // screen. The top and height stay unchanged, and a narrow popup widens to the right. One
        // that would cross the right edge shifts left: at x 900, widened to 300 on a 1000-wide
        // screen, it ends at x 700. A need beyond the screen gives x 0 and the full 1000 width.
        QTest::addColumn<QRect>("placed");
        QTest::addColumn<int>("needed");
        QTest::addColumn<QRect>("place");
        const QRect screen(0, 0, 1000, 800);
        QTest::newRow("wide enough") << QRect(100, 50, 200, 300) << 150 << QRect(100, 50, 200, 300);
        QTest::newRow("widened to the right") << QRect(100, 50, 47, 300) << 300 << QRect(100, 50, 300, 300);
        QTest::newRow("moved left at the screen's edge") << QRect(900, 50, 47, 300) << 300
                                                         << QRect(700, 50, 300, 300);
        QTest::newRow("as wide as the screen, no wider") << QRect(900, 50, 47, 300) << 40000
                                                         << QRect(0, 50, 1000, 300);
    }
    void openListStaysOnTheScreen()
    {
        QFETCH(QRect, placed);
        QFETCH(int, needed);
        QFETCH(QRect, place);
        QCOMPARE(::openListPlace(placed, needed, QRect(0, 0, 1000, 800)), place);
    }

    void dataErrorsReachTheCaller()
    {
        Bench bench(3);
        QSignalSpy clicks(bench.box, &DBLookupComboBox::clicked);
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

MJJX_TEST(DBLookupComboBoxDisplayTest)
#include "DBLookupComboBoxDisplayTest.moc"
