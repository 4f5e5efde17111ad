// The notebook window's controls as designed: places, sizes, texts, hints,
// fonts and tab order. The resize handler moves them later; their tops never
// change.

#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "store/notebook/EntrySearch.h"
#include "store/notebook/Schema.h"
#include "windows/base/Application.h"
#include "windows/base/Fonts.h"
#include "windows/base/NamedControls.h"
#include "windows/main/Unit_mjjx.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// The buttons of the top row. A click does not take the focus from the grid
// or the editor: the command acts on what is being edited there.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QString& hint,
                    int left, int width)
{
    // Every button of the top row sits at top 3 and is 23 high, so only its left edge and width
    // vary; in the command group each left is 44 past the one before while the width is 43
    // (554+43=597, next at 598), leaving a one-dot gap.
    QPushButton* b = named::commandButton(parent, name, text, QRect(left, 3, width, 23));
    b->setToolTip(hint);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top, int width)
{
    // Labels are 13 high in a 13-dot Songti face, one step larger than the 12-dot face of the
    // other controls.
    QLabel* l = named::placed(new QLabel(text, parent), name, QRect(left, top, width, 13), fonts::songti(13));
    // The text colour is set to black on the label's own palette, so it does not follow the
    // window's palette.
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(palette);
    return l;
}

}  // namespace

// The window's own place, size and font are set before any child, since the search editor later
// copies the window's font.
void TForm_mjjx::createControls()
{
    setWindowTitle(Application::title());
    setFont(fonts::font(QStringLiteral("MS Sans Serif"), 11));
    move(192, 108);
    resize(878, 612);
    // The window can be shrunk to kMinimumOuterSize (425 by 231) but no further.
    setMinimumSize(kMinimumOuterSize);

    const QFont songti12 = fonts::songti(12);
    // The group selector of the top row; the second lookup box at top 28 moves the current entry
    // to another group.
    DBLookupComboBox_fz =
        named::placed(new DBLookupComboBox(this), "DBLookupComboBox_fz", QRect(34, 5, 92, 20), songti12);
    Button_zj = button(this, "Button_zj", QStringLiteral("增加"), {}, 130, 46);
    Button_shch = button(this, "Button_shch", QStringLiteral("删除"), {}, 177, 46);
    Button_bc = button(this, "Button_bc", QStringLiteral("保存"), {}, 224, 46);
    CheckBox_hh =
        named::placed(new QCheckBox(QStringLiteral("自动换行"), this), "CheckBox_hh", QRect(421, 7, 72, 13), songti12);
    CheckBox_hh->setToolTip(QStringLiteral("自动换行"));
    // Word wrap starts on, matching the editor's wrap mode set below.
    CheckBox_hh->setChecked(true);
    CheckBox_qm =
        named::placed(new QCheckBox(QStringLiteral("最前面"), this), "CheckBox_qm", QRect(490, 7, 59, 13), songti12);
    CheckBox_qm->setToolTip(QStringLiteral("窗口保持最前面"));
    Button_fz = button(this, "Button_fz", QStringLiteral("分组"), QStringLiteral("设置分组"), 554, 43);
    Button_zt = button(this, "Button_zt", QStringLiteral("字体"), QStringLiteral("设置字体"), 598, 43);
    Button_ys = button(this, "Button_ys", QStringLiteral("压缩"), QStringLiteral("压缩数据文件"), 642, 43);
    Button_yh = button(this, "Button_yh", QStringLiteral("用户"), QStringLiteral("修改用户名"), 686, 43);
    Button_mm = button(this, "Button_mm", QStringLiteral("密码"), QStringLiteral("修改密码"), 730, 43);
    Button_gy = button(this, "Button_gy", QStringLiteral("关于"), QStringLiteral("关于备忘录"), 774, 43);
    Button_tch = button(this, "Button_tch", QStringLiteral("退出"), QStringLiteral("退出系统"), 818, 43);

    // Grid and editor end on the same line: 29+550 and 50+529 both give 579.
    DBGrid_bg = named::placed(new DBGrid(this), "DBGrid_bg", QRect(1, 29, 350, 550), songti12);
    // Only the header takes the window's sans-serif face; the rows keep the 12-dot Songti.
    DBGrid_bg->horizontalHeader()->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 11));
    // The title column is 251 wide in a grid 350 wide.
    DBGrid_bg->setColumns({{store::schema::entries::kTitle, QStringLiteral("标题"), 251}});

    DBLookupComboBox_zhdfz =
        named::placed(new DBLookupComboBox(this), "DBLookupComboBox_zhdfz", QRect(526, 28, 92, 20), songti12);
    DBComboBox_sszd = named::placed(new DBComboBox(this), "DBComboBox_sszd", QRect(657, 27, 49, 20), songti12);
    // The field list comes from the entry search, so its choices are the fields that search can
    // look in.
    DBComboBox_sszd->addItems(store::entrysearch::fieldNames());
    DBComboBox_sszd->setMaxVisibleItems(32);
    // font() here is the window font set at the start of this method, not Songti; moving this line
    // above that setFont would give the editor a different face.
    DBEdit_ssnr = named::placed(new DBEdit(this), "DBEdit_ssnr", QRect(766, 28, 96, 21), font());

    // The editor starts at left 357, six dots right of the grid's right edge (1+350=351), and
    // reaches 864 within the 878-wide window.
    DBMemo_nr = named::placed(new DBMemo(this), "DBMemo_nr", QRect(357, 50, 507, 529), fonts::songti(14));
    // The vertical bar is always shown and the horizontal one never, since lines wrap at the
    // widget's width.
    DBMemo_nr->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo_nr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBMemo_nr->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    Label_fz = label(this, "Label_fz", QStringLiteral("分组"), 7, 8, 26);
    Label_zd = label(this, "Label_zd", QStringLiteral("转到->"), 362, 31, 40);
    Label_zd->setToolTip(QStringLiteral("移动当前记录到"));
    Label_ss = label(this, "Label_ss", QStringLiteral("搜索"), 627, 32, 26);
    Label_bh = label(this, "Label_bh", QStringLiteral("包含"), 737, 32, 26);

    // Both group lists drop down 32 rows, as many as the field list shows.
    for (DBLookupComboBox* selector : {DBLookupComboBox_fz, DBLookupComboBox_zhdfz})
        selector->setDropDownRows(32);

    // The menu is never seen; it carries the shortcuts, which work
    // whichever control of the window has the focus.
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // The bar and its one menu are both hidden; the actions stay usable only through their
    // shortcuts.
    MainMenu->hide();
    menu = MainMenu->addMenu(QStringLiteral("菜单"));
    menu->setObjectName(QStringLiteral("menu"));
    menu->menuAction()->setVisible(false);
    menu_bc = menu->addAction(QStringLiteral("保存"));
    menu_bc->setObjectName(QStringLiteral("menu_bc"));
    menu_bc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    menu_qx = menu->addAction(QStringLiteral("全选"));
    menu_qx->setObjectName(QStringLiteral("menu_qx"));
    menu_qx->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // The next and the previous occurrence of the search text in the editor.
    menu_xyg = menu->addAction(QStringLiteral("下一个"));
    menu_xyg->setObjectName(QStringLiteral("menu_xyg"));
    menu_xyg->setShortcut(QKeySequence(Qt::Key_F3));
    menu_shyg = menu->addAction(QStringLiteral("上一个"));
    menu_shyg->setObjectName(QStringLiteral("menu_shyg"));
    menu_shyg->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    // Adding the actions to the window itself is what lets the shortcuts fire while their menu is
    // never shown.
    addAction(menu_bc);
    addAction(menu_qx);
    addAction(menu_xyg);
    addAction(menu_shyg);

    // The tab order follows the order of the controls' declaration; the labels are left out, as
    // they take no focus.
    named::setTabOrder({DBLookupComboBox_fz, Button_zj, Button_shch, Button_bc, CheckBox_hh, CheckBox_qm,
                        Button_fz, Button_zt, Button_ys, Button_yh, Button_mm, Button_gy, Button_tch,
                        DBGrid_bg, DBLookupComboBox_zhdfz, DBComboBox_sszd, DBEdit_ssnr, DBMemo_nr});
}
