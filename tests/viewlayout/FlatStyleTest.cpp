/*
 * Checks the flat look of the notebook window's controls. Each control is grabbed into an image,
 * and single pixels are compared with the control's palette colours. Every test opens the window
 * on the small notebook. Reported errors are cleared before each test and must be empty after it.
 */
#include "support/SmallNotebook.h"

#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTest>

namespace {

QRgb pixel(QWidget* control, QPoint at)
{
    // Renders the control in its current state, so attributes such as under-mouse show in the
    // pixel.
    return control->grab().toImage().pixel(at);
}

QRgb color(QWidget* control, QPalette::ColorRole role)
{
    return control->palette().color(role).rgb();
}

}  // namespace

// The flat look of the window's common controls: a one-pixel border in the
// shadow colour around a plain face, with sizes and fonts left alone.
class FlatStyleTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    // Any error that reached the error box during the test fails it.
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void controlsAreDrawnFlat_data()
    {
        QTest::addColumn<QString>("control");
        // The role is kept as an int in the data table and turned back into a colour role in the
        // test.
        QTest::addColumn<int>("faceRole");
        QTest::newRow("button") << "Button_zt" << int(QPalette::Button);
        QTest::newRow("edit box") << "DBEdit_ssnr" << int(QPalette::Base);
        QTest::newRow("drop-down list") << "DBComboBox_sszd" << int(QPalette::Base);
        QTest::newRow("lookup combo box with its style sheet") << "DBLookupComboBox_fz" << int(QPalette::Base);
        QTest::newRow("editor") << "DBMemo_nr" << int(QPalette::Base);
    }
    void controlsAreDrawnFlat()
    {
        QFETCH(QString, control);
        QFETCH(int, faceRole);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = testsupport::openNotebookWindow(notebook);
        auto* widget = window->findChild<QWidget*>(control);
        QVERIFY(widget);
        // Not the one with the focus, which has its border lit.
        window->DBGrid_bg->setFocus();
        // Retried, since the control may lose the focus only after events have run.
        QTRY_VERIFY(!widget->hasFocus());
        const auto face = QPalette::ColorRole(faceRole);
        // Half the height gives points on the left and right edges, away from the corners.
        const int middle = widget->height() / 2;
        // Square corners, the border in the shadow colour, no bevel or gradient
        // inside it.
        QCOMPARE(pixel(widget, {0, 0}), color(widget, QPalette::Dark));
        QCOMPARE(pixel(widget, {0, middle}), color(widget, QPalette::Dark));
        QCOMPARE(pixel(widget, {widget->width() - 1, middle}), color(widget, QPalette::Dark));
        // One pixel in from the top-left and bottom-left corners the face colour already shows, so
        // the border is one pixel wide and the face has no shading.
        QCOMPARE(pixel(widget, {1, 1}), color(widget, face));
        QCOMPARE(pixel(widget, {1, widget->height() - 2}), color(widget, face));
    }

    void theBorderLightsUpUnderTheMouse()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = testsupport::openNotebookWindow(notebook);
        QPushButton* button = window->Button_zt;
        // Setting the under-mouse attribute directly gives the hover look without moving the
        // pointer. The left edge then shows the highlight colour, and clearing the attribute
        // brings the shadow colour back.
        button->setAttribute(Qt::WA_UnderMouse, true);
        QCOMPARE(pixel(button, {0, button->height() / 2}), color(button, QPalette::Highlight));
        button->setAttribute(Qt::WA_UnderMouse, false);
        QCOMPARE(pixel(button, {0, button->height() / 2}), color(button, QPalette::Dark));
    }

    void checkBoxesHaveAFlatSquare()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = testsupport::openNotebookWindow(notebook);
        for (QCheckBox* box : {window->CheckBox_hh, window->CheckBox_qm}) {
            QStyleOptionButton option;
            option.initFrom(box);
            // The indicator rectangle the style gives for this box. Its corner pixel is the
            // border, and the pixel diagonally inside it is the base colour.
            const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
            QVERIFY(!square.isEmpty());
            QCOMPARE(pixel(box, square.topLeft()), color(box, QPalette::Dark));
            QCOMPARE(pixel(box, square.topLeft() + QPoint(1, 1)), color(box, QPalette::Base));
        }
    }

    void theLookKeepsFontsAndTheListStyleDropDowns()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = testsupport::openNotebookWindow(notebook);
        for (QWidget* control : std::initializer_list<QWidget*>{window->Button_zt, window->CheckBox_hh,
                                                                window->DBLookupComboBox_fz,
                                                                window->DBComboBox_sszd}) {
            // Each of these controls keeps a 12-pixel 宋体 font, while the edit box keeps MS Sans
            // Serif.
            QCOMPARE(control->font().pixelSize(), 12);
            QCOMPARE(control->font().family(), QStringLiteral("宋体"));
        }
        QCOMPARE(window->DBEdit_ssnr->font().family(), QStringLiteral("MS Sans Serif"));
        // The selectors' own style sheet still asks for a list-style drop-down,
        // which shows the number of rows set.
        for (QComboBox* box : {static_cast<QComboBox*>(window->DBLookupComboBox_fz),
                               static_cast<QComboBox*>(window->DBLookupComboBox_zhdfz)}) {
            QStyleOptionComboBox option;
            option.initFrom(box);
            // A hint of 0 means the drop-down opens as a list rather than as a menu.
            QCOMPARE(box->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, box), 0);
        }
    }
};

MJJX_TEST(FlatStyleTest)
#include "FlatStyleTest.moc"
