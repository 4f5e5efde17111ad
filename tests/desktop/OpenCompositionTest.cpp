#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBMemo.h"
#include "store/notebook/Schema.h"
#include "support/FakeInputMethod.h"
#include "support/NotebookWindow.h"
#include "support/SmallNotebook.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using testsupport::FakeInputMethod;
using testsupport::openNotebookWindow;

namespace {

enum class Control { Editor, TitleCell };
enum class Click { Add, Delete, OtherRow };

const QStringList kPinyin{"x", "xie", "xie xie"};

}  // namespace

Q_DECLARE_METATYPE(Control)
Q_DECLARE_METATYPE(Click)

// A composition left open in the editor or a title cell of the notebook
// window, while the user clicks something that shows another entry or stores
// one. Offscreen no input method runs to hand over the text as it stands, so
// the composition ends with nothing; what matters here is that it ends before
// the click does anything, so that nothing the input method still holds can
// arrive in another entry, and that the stored text stays the user's.
class OpenCompositionTest : public QObject {
    Q_OBJECT

    static void focus(TForm_mjjx& window, Control control)
    {
        if (control == Control::Editor) {
            window.DBMemo_nr->setFocus();
            window.DBMemo_nr->moveCursor(QTextCursor::End);
        } else {
            window.DBGrid_bg->setFocus();
        }
    }

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void aClickElsewhereEndsTheCompositionFirst_data()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<Click>("click");
        QTest::addColumn<QStringList>("stored");
        const QStringList untouched{"甲:一", "乙:二", "丙:三"};
        QTest::newRow("editor, 增加") << Control::Editor << Click::Add << (untouched + QStringList{"标题:"});
        QTest::newRow("editor, 删除") << Control::Editor << Click::Delete << QStringList{"甲:一", "丙:三"};
        // The click gives the grid the focus first: the input method hands
        // over what it holds as the editor loses it, still on 乙.
        QTest::newRow("editor, another row")
            << Control::Editor << Click::OtherRow << QStringList{"甲:一", "乙:二xie xie", "丙:三"};
        QTest::newRow("title cell, 增加") << Control::TitleCell << Click::Add << (untouched + QStringList{"标题:"});
        QTest::newRow("title cell, 删除") << Control::TitleCell << Click::Delete << QStringList{"甲:一", "丙:三"};
        QTest::newRow("title cell, another row") << Control::TitleCell << Click::OtherRow << untouched;
    }
    void aClickElsewhereEndsTheCompositionFirst()
    {
        QFETCH(Control, control);
        QFETCH(Click, click);
        QFETCH(QStringList, stored);
        TestNotebook notebook;
        fillThreeEntries(notebook);
        auto window = openNotebookWindow(notebook);
        QCOMPARE(window->ADOTable_mjjx.asText(store::schema::entries::kTitle), QStringLiteral("乙"));
        focus(*window, control);
        FakeInputMethod inputMethod;
        QVERIFY(inputMethod.compose(kPinyin));

        switch (click) {
        case Click::Add:
            QTest::mouseClick(window->Button_zj, Qt::LeftButton);
            break;
        case Click::Delete:
            QTest::mouseClick(window->Button_shch, Qt::LeftButton);
            break;
        case Click::OtherRow: {
            DBGrid* grid = window->DBGrid_bg;
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(0, 0)).center());
            break;
        }
        }
        QVERIFY2(!inputMethod.isComposing(), "the composition outlived the click");
        // Whatever the input method would still hand over on leaving has
        // nowhere to go now.
        window->DBEdit_ssnr->setFocus();
        QTest::mouseClick(window->Button_bc, Qt::LeftButton);
        QCOMPARE(storedTitlesAndTexts(notebook), stored);
        // Keys typed afterwards are typed as ever.
        testsupport::typeText(window->DBMemo_nr, QStringLiteral("好"));
        QVERIFY(window->ADOTable_mjjx.isEditing());
    }

    // Storing during a composition stores what was chosen, never the pinyin
    // still being composed, and ends the composition: the entry may move in
    // the list afterwards.
    void storingDuringACompositionStoresTheChosenText_data()
    {
        QTest::addColumn<bool>("closing");  // otherwise Ctrl+S
        QTest::newRow("Ctrl+S") << false;
        QTest::newRow("closing the window") << true;
    }
    void storingDuringACompositionStoresTheChosenText()
    {
        QFETCH(bool, closing);
        TestNotebook notebook;
        fillThreeEntries(notebook);
        auto window = openNotebookWindow(notebook);
        focus(*window, Control::Editor);
        FakeInputMethod inputMethod;
        QVERIFY(inputMethod.compose({"n", "ni", "ni hao"}));
        QVERIFY(inputMethod.commit(QStringLiteral("你好")));
        QVERIFY(inputMethod.compose({"s", "shi", "shi jie"}));

        if (closing)
            QVERIFY(window->close());
        else
            QTest::keyClick(window->DBMemo_nr, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!inputMethod.isComposing());
        window.reset();
        QCOMPARE(storedTitlesAndTexts(notebook), (QStringList{"甲:一", "乙:二你好", "丙:三"}));
    }
};

MJJX_TEST(OpenCompositionTest)
#include "OpenCompositionTest.moc"
