// The title list's context menu, opened by a right click or the menu key.
// Its items, in their order, are made here and nowhere else.

#include "controls/DBGrid.h"
#include "controls/ErrorBoundary.h"
#include "windows/main/Unit_mjjx.h"

#include <QAction>
#include <QMenu>

void TForm_mjjx::createTitleListMenu()
{
    PopupMenu_bg = new QMenu(this);
    PopupMenu_bg->setObjectName(QStringLiteral("PopupMenu_bg"));
    menu_dch = PopupMenu_bg->addAction(QStringLiteral("导出…"));
    menu_dch->setObjectName(QStringLiteral("menu_dch"));
    menu_dch->setToolTip(QStringLiteral("把整个笔记本导出为文本文件"));
    menu_dr = PopupMenu_bg->addAction(QStringLiteral("导入…"));
    menu_dr->setObjectName(QStringLiteral("menu_dr"));
    menu_dr->setToolTip(QStringLiteral("把文本文件导入为当前分组的笔记"));
    menu_xf = PopupMenu_bg->addAction(QStringLiteral("修复…"));
    menu_xf->setObjectName(QStringLiteral("menu_xf"));
    menu_xf->setToolTip(QStringLiteral("把损坏的数据文件中能读出的内容存到一个新数据文件里"));

    DBGrid_bg->setContextMenuPolicy(Qt::CustomContextMenu);
    boundary::connect(DBGrid_bg, &QWidget::customContextMenuRequested, this, &TForm_mjjx::DBGrid_bgContextMenu);
    boundary::connect(menu_dch, &QAction::triggered, this, &TForm_mjjx::menu_dchClick);
    boundary::connect(menu_dr, &QAction::triggered, this, &TForm_mjjx::menu_drClick);
    boundary::connect(menu_xf, &QAction::triggered, this, &TForm_mjjx::repairDataFile);
}

void TForm_mjjx::DBGrid_bgContextMenu(const QPoint& at)
{
    // Entries come in only where 增加 would add one.
    menu_dr->setEnabled(m_entryList.mayAddEntry() && !isReadOnly());
    menu_xf->setVisible(!m_damageNotice.isEmpty());
    PopupMenu_bg->popup(DBGrid_bg->viewport()->mapToGlobal(at));
}
