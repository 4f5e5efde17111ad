#include "support/SmallNotebook.h"

#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "store/notebook/Schema.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <memory>

using testsupport::gridTitles;
using testsupport::openNotebookWindow;

namespace {

// Whether the focus is in `control` (or in a part of it, such as a
// selector's line edit).
bool hasFocusIn(const QWidget* control)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == control || control->isAncestorOf(focus));
}

// The small notebook's window, with the focus in the title grid.
std::unique_ptr<TForm_mjjx> openWithFocusInTheGrid(TestNotebook& notebook)
{
    fillSmallNotebook(notebook);
    auto window = openNotebookWindow(notebook);
    window->activateWindow();
    window->DBGrid_bg->setFocus();
    if (!QTest::qWaitFor([&] { return hasFocusIn(window->DBGrid_bg); }))
        qWarning("the title grid did not get the focus");
    return window;
}

QString focusName()
{
    const QWidget* focus = QApplication::focusWidget();
    return focus ? QString::fromLatin1(focus->metaObject()->className()) + QLatin1Char(' ') + focus->objectName()
                 : QStringLiteral("nothing");
}

}  // namespace

// The whole notebook window can be worked with the keyboard: Tab moves
// between the rows of the title grid, Ctrl+Tab and Ctrl+Shift+Tab leave it.
class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void ctrlTabLeavesTheTitleGrid_data()
    {
        QTest::addColumn<bool>("typing");  // a title being typed in the grid's cell
        QTest::addColumn<bool>("forward");
        QTest::newRow("forward") << false << true;
        QTest::newRow("back") << false << false;
        QTest::newRow("forward while typing a title") << true << true;
        QTest::newRow("back while typing a title") << true << false;
    }
    void ctrlTabLeavesTheTitleGrid()
    {
        QFETCH(bool, typing);
        QFETCH(bool, forward);
        TestNotebook notebook;
        auto window = openWithFocusInTheGrid(notebook);
        QVERIFY(hasFocusIn(window->DBGrid_bg));
        if (typing)
            testsupport::typeText(window->DBGrid_bg, QStringLiteral("新标题"));

        const Qt::KeyboardModifiers modifiers = forward ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier;
        QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab, modifiers);

        QWidget* expected = forward ? static_cast<QWidget*>(window->DBLookupComboBox_zhdfz) : window->Button_tch;
        QVERIFY2(hasFocusIn(expected), qPrintable(focusName()));
        // Leaving the grid stores what was typed, as leaving it with the mouse does.
        if (typing) {
            QCOMPARE(gridTitles(*window).first(), QStringLiteral("新标题"));
            QCOMPARE(window->ADOTable_mjjx.state(), store::ViewState::Browse);
            QCOMPARE(notebook.scalar(QStringLiteral("SELECT count(*) FROM 墨笺锦匣 WHERE 标题 = '新标题'")).toInteger(),
                     1);
        }
    }

    // From the grid, Ctrl+Tab and then Tab reach 转到, the search row and
    // the editor; Tab in the grid itself moves to the next row, and in the
    // editor it is a character of the text.
    void theKeyboardReachesEveryControlOfTheSecondRow()
    {
        TestNotebook notebook;
        auto window = openWithFocusInTheGrid(notebook);
        QVERIFY(hasFocusIn(window->DBGrid_bg));
        QTest::keyClick(window->DBGrid_bg, Qt::Key_Tab);
        QCOMPARE(window->ADOTable_mjjx.rowNumber(), 2);
        QVERIFY(hasFocusIn(window->DBGrid_bg));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        const QList<QWidget*> chain{window->DBLookupComboBox_zhdfz, window->DBComboBox_sszd, window->DBEdit_ssnr,
                                    window->DBMemo_nr};
        for (qsizetype i = 0; i < chain.size(); ++i) {
            if (i > 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(hasFocusIn(chain[i]), qPrintable(QString::number(i) + QLatin1Char(' ') + focusName()));
        }
        QCOMPARE(window->ADOTable_mjjx.rowNumber(), 2);
        // The editor keeps Tab for the text; Ctrl+Tab leads on, round to the
        // first control of the window, and Ctrl+Shift+Tab back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY2(hasFocusIn(window->DBLookupComboBox_fz), qPrintable(focusName()));
        window->DBMemo_nr->setFocus();
        QTest::keyClick(window->DBMemo_nr, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(hasFocusIn(window->DBEdit_ssnr), qPrintable(focusName()));
    }
};

MJJX_TEST(KeyboardTest)
#include "KeyboardTest.moc"
