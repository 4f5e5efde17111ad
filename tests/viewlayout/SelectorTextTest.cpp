#include "support/SmallNotebook.h"

#include "controls/DBComboBox.h"
#include "controls/DBLookupComboBox.h"
#include "support/ModalAnswerer.h"
#include "support/NotebookWindow.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTest>

namespace {

// The room a closed selector gives its text, as its style draws it: the edit
// field less a pixel at each side.
int roomForText(QComboBox& box)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.frame = box.hasFrame();
    option.subControls = QStyle::SC_All;
    option.currentText = box.currentText();
    return box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width() - 2;
}

int textWidth(const QWidget& widget, const QString& text)
{
    return widget.fontMetrics().horizontalAdvance(text);
}

}  // namespace

using testsupport::openNotebookWindow;

// What the selectors show is readable whole: the search field's item in the
// closed selector, and every name in an open list, however narrow the window.
class SelectorTextTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void theSearchFieldSelectorShowsEachItemWhole()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        DBComboBox& field = *window->DBComboBox_sszd;
        QCOMPARE(field.width(), 49);
        for (int item = 0; item < field.count(); ++item) {
            field.setCurrentIndex(item);
            QVERIFY2(textWidth(field, field.currentText()) <= roomForText(field),
                     qPrintable(QStringLiteral("%1: %2 pixels of text in %3")
                                    .arg(field.currentText())
                                    .arg(textWidth(field, field.currentText()))
                                    .arg(roomForText(field))));
        }
    }

    // In a narrow window the two group selectors are 47 pixels wide; their
    // open lists still show the longest name whole, and so does the search
    // field's list.
    void openListsAreAsWideAsTheirLongestItem_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::newRow("group selector") << "DBLookupComboBox_fz";
        QTest::newRow("move-to selector") << "DBLookupComboBox_zhdfz";
        QTest::newRow("search field") << "DBComboBox_sszd";
    }
    void openListsAreAsWideAsTheirLongestItem()
    {
        QFETCH(QString, selector);
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        notebook.setGroups({{0, QStringLiteral("全部")},
                            {1, QStringLiteral("工作")},
                            {2, QStringLiteral("一个名字很长的分组")}});
        auto window = openNotebookWindow(notebook);
        window->resize(600, window->height());
        auto* box = window->findChild<QComboBox*>(selector);
        QVERIFY(box);
        QCOMPARE(box->width(), selector == "DBComboBox_sszd" ? 49 : 47);

        QString longest;
        for (int item = 0; item < box->count(); ++item) {
            if (textWidth(*box, box->itemText(item)) > textWidth(*box, longest))
                longest = box->itemText(item);
        }
        box->showPopup();
        QAbstractItemView* list = box->view();
        QTRY_VERIFY(list->isVisible());
        const int shown = list->viewport()->width();
        QVERIFY2(shown >= list->sizeHintForColumn(0) && shown >= textWidth(*list, longest),
                 qPrintable(QStringLiteral("%1 pixels for %2").arg(shown).arg(longest)));
        QVERIFY(list->window()->geometry().left() >= box->screen()->availableGeometry().left());
        box->hidePopup();
    }

    // The font dialog's sample is written in Chinese too, the script of the
    // notebook, beside the Latin letters.
    void theFontDialogsSampleShowsChinese()
    {
        TestNotebook notebook;
        fillSmallNotebook(notebook);
        auto window = openNotebookWindow(notebook);
        QString sample;
        testsupport::ModalAnswerer answerer;
        answerer.expect<QFontDialog>([&sample](QFontDialog& dialog) {
            if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("qt_fontDialog_sampleEdit")))
                sample = edit->text();
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        QTest::mouseClick(window->Button_zt, Qt::LeftButton);
        QVERIFY(answerer.waitUntilAnswered());
        QVERIFY2(sample.contains(QStringLiteral("墨笺锦匣")), qPrintable(sample));
        QVERIFY2(sample.contains(QStringLiteral("Aa")), qPrintable(sample));
    }
};

MJJX_TEST(SelectorTextTest)
#include "SelectorTextTest.moc"
