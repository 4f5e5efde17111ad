// Entry editing: add, delete, store, the move to another group, and the
// select-all commands. A change typed by the user stays pending until one of
// these stores it (or a move, an insert or a new filter settles it).

#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "store/Schema.h"
#include "windows/Unit_mjjx.h"

#include <QApplication>

namespace entryColumn = store::schema::entries;
namespace groupColumn = store::schema::groups;

void TForm_mjjx::Button_zjClick()
{
    // No entry belongs to the group that lists everything, and a search
    // result is no group to add to.
    if (showsAllGroups() || !m_groupView)
        return;
    if (!ADOTable_mjjx.insert())
        return;
    ADOTable_mjjx.edit();
    ADOTable_mjjx.setValue(entryColumn::kGroup, ADOTable_fz.asInteger(groupColumn::kId));
    ADOTable_mjjx.setValue(entryColumn::kTitle, QStringLiteral("标题"));
    ADOTable_mjjx.post();
    // Typing now edits the new entry's title.
    DBGrid_bg->setFocus();
    DBGrid_bg->setCurrentIndex(DBGrid_bg->model()->index(ADOTable_mjjx.displayCurrentRow(), 0));
}

// Every new row of the list, however it starts (增加, the grid's Insert key,
// moving down past the last row, typing into an empty list), belongs to the
// shown group; where 增加 is refused, so is the row, silently.
std::optional<store::TableView::NewRowValues> TForm_mjjx::newEntryValues()
{
    if (showsAllGroups() || !m_groupView)
        return std::nullopt;
    return store::TableView::NewRowValues{
        {store::schema::entries::kGroup, ADOTable_fz.asInteger(store::schema::groups::kId)}};
}

void TForm_mjjx::Button_shchClick()
{
    // Deletes without a question; a new row still pending is only dropped.
    if (ADOTable_mjjx.rowCount() == 0 && ADOTable_mjjx.state() != store::ViewState::Insert)
        return;
    ADOTable_mjjx.remove();
}

void TForm_mjjx::Button_bcClick()
{
    if (ADOTable_mjjx.isEditing())
        ADOTable_mjjx.post();
}

void TForm_mjjx::menu_bcClick()
{
    Button_bcClick();
}

void TForm_mjjx::menu_qxClick()
{
    DBMemo_nr->selectAll();
}

void TForm_mjjx::DBMemo_nrDblClick()
{
    DBMemo_nr->selectAll();
}

void TForm_mjjx::DBEdit_ssnrDblClick()
{
    DBEdit_ssnr->selectAll();
}

void TForm_mjjx::DBGrid_bgExit()
{
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == DBGrid_bg || DBGrid_bg->isAncestorOf(focus)))
        return;
    if (ADOTable_mjjx.isEditing())
        ADOTable_mjjx.post();
}

void TForm_mjjx::DBLookupComboBox_zhdfzClick()
{
    // The selector has written the chosen group into the entry; storing it
    // moves the entry.
    ADOTable_mjjx.post();
    // A moved entry leaves the list of its old group at once; the list keeps
    // its row number where it can. "全部" lists it still.
    if (m_groupView && !showsAllGroups())
        ADOTable_mjjx.reapplyFilter();
}
