#include "GroupsFixture.h"

#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "store/notebook/Schema.h"
#include "support/TestMain.h"
#include "support/Typing.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace groupColumn = store::schema::groups;

// The dialog as the notebook window shows it, and what the window shows after
// it closes.
class GroupsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    void windowAndControls()
    {
        GroupsFixture f({"0:全部", "1:工作"});
        QPointer<TForm_fz> shown;
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            shown = &dialog;
            QCOMPARE(dialog.objectName(), QStringLiteral("Form_fz"));
            QCOMPARE(dialog.windowTitle(), QStringLiteral("分组"));
            QCOMPARE(dialog.size(), QSize(205, 323));
            QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
            QVERIFY(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
            QVERIFY(!(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));
            QVERIFY(dialog.isModal());
            QVERIFY((dialog.frameGeometry().center() - f.window->frameGeometry().center()).manhattanLength() <= 2);

            const QList<std::tuple<QWidget*, QString, QRect, QString>> controls{
                {dialog.DBGrid_fz, "DBGrid_fz", QRect(1, 1, 113, 321), ""},
                {dialog.Button_zj, "Button_zj", QRect(122, 8, 75, 25), "增加"},
                {dialog.Button_shch, "Button_shch", QRect(122, 36, 75, 25), "删除"},
                {dialog.Button_sy, "Button_sy", QRect(122, 63, 75, 25), "上移"},
                {dialog.Button_xy, "Button_xy", QRect(122, 91, 75, 25), "下移"},
                {dialog.Button_bc, "Button_bc", QRect(121, 119, 75, 25), "保存"},
                {dialog.Button_fh, "Button_fh", QRect(121, 147, 75, 25), "返回"},
            };
            for (const auto& [control, name, place, text] : controls) {
                QCOMPARE(control->objectName(), name);
                QCOMPARE(control->geometry(), place);
                QCOMPARE(control->font().family(), QStringLiteral("宋体"));
                QCOMPARE(control->font().pixelSize(), 12);
                if (auto* button = qobject_cast<QPushButton*>(control))
                    QCOMPARE(button->text(), text);
            }
            QCOMPARE(dialog.DataSetPost->objectName(), QStringLiteral("DataSetPost"));

            // One column: the name, bound to the main window's groups view.
            DBGrid* grid = dialog.DBGrid_fz;
            QCOMPARE(grid->dataSource(), &f.window->DataSource_fz);
            QCOMPARE(grid->model()->columnCount(), 1);
            QCOMPARE(grid->columnTitle(0), QStringLiteral("分组"));
            QCOMPARE(grid->columnWidth(0), 78);
            QCOMPARE(grid->horizontalHeader()->font().family(), QStringLiteral("MS Sans Serif"));
            QCOMPARE(grid->horizontalHeader()->font().pixelSize(), 11);
            QCOMPARE(gridNames(dialog), (QStringList{"全部", "工作"}));

            // The grid has the focus first; Tab goes on through the buttons
            // ("保存" among them once a change is pending) and back to the
            // grid, where it moves between rows.
            QCOMPARE(QApplication::focusWidget(), grid);
            testsupport::typeText(grid, QStringLiteral("乙"));
            dialog.Button_zj->setFocus();
            QStringList order;
            for (int i = 0; i < 7; ++i) {
                order << QApplication::focusWidget()->objectName();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            QCOMPARE(order, (QStringList{"Button_zj", "Button_shch", "Button_sy", "Button_xy", "Button_bc",
                                          "Button_fh", "DBGrid_fz"}));
        }));
        QTRY_VERIFY(shown.isNull());
    }

    // After closing, both selectors of the notebook window list the groups
    // in their new order and with their new names; the move-to selector
    // without "全部". The list of entries is not filtered again.
    void theSelectorsFollow()
    {
        GroupsFixture f;
        f.window->ADOTable_mjjx.goToRow(2);
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            clickRow(dialog.DBGrid_fz, 3);  // 学习
            QTest::mouseClick(dialog.Button_sy, Qt::LeftButton);
            clickRow(dialog.DBGrid_fz, 1);  // 工作
            testsupport::typeText(dialog.DBGrid_fz, QStringLiteral("办公"));
            QTest::mouseClick(dialog.Button_bc, Qt::LeftButton);
            QTest::mouseClick(dialog.Button_zj, Qt::LeftButton);
        }));
        QCOMPARE(f.storedGroups(), (QStringList{"0:全部", "1:办公", "3:学习", "2:生活", "4:分组"}));
        QCOMPARE(listItems(f.window->DBLookupComboBox_fz), (QStringList{"全部", "办公", "学习", "生活", "分组"}));
        QCOMPARE(listItems(f.window->DBLookupComboBox_zhdfz), (QStringList{"办公", "学习", "生活", "分组"}));
        // The selector follows its value, the group 1, when the view reopens.
        QCOMPARE(f.window->DBLookupComboBox_fz->text(), QStringLiteral("办公"));
        QCOMPARE(f.window->ADOTable_fz.asInteger(groupColumn::kId), 1);
        QCOMPARE(f.window->ADOTable_mjjx.filter(), QStringLiteral("分组='1'"));
        QCOMPARE(f.window->ADOTable_mjjx.rowNumber(), 2);
        QCOMPARE(f.window->DBLookupComboBox_zhdfz->text(), QStringLiteral("办公"));
    }

    // With no groups at all, "删除", "上移" and "下移" do nothing, nor does
    // Enter in the grid (no button takes it); "增加" gives the id 0.
    void anEmptyList()
    {
        GroupsFixture f(QStringList{});
        QVERIFY(f.withDialog([&](TForm_fz& dialog) {
            for (QPushButton* button : {dialog.Button_shch, dialog.Button_sy, dialog.Button_xy})
                QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClick(dialog.DBGrid_fz, Qt::Key_Return);
            QCOMPARE(f.storedGroups(), QStringList{});
            QVERIFY(dialog.isVisible());
            QTest::mouseClick(dialog.Button_zj, Qt::LeftButton);
        }));
        QCOMPARE(f.storedGroups(), QStringList{"0:分组"});
    }
};

MJJX_TEST(GroupsDialogTest)
#include "GroupsDialogTest.moc"
