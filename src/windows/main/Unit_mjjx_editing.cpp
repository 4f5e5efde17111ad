// Entry editing: add, delete, store, the move to another group, and the
// select-all commands. A change typed by the user stays pending until one of
// these stores it (or a move, an insert or a new filter settles it).

#include "controls/BusyCursor.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "windows/main/Unit_mjjx.h"

#include <QApplication>

void TForm_mjjx::Button_zjClick()
{
    // No entry belongs to the group that lists everything, and a search
    // result is no group to add to: then nothing happens.
    if (!m_entryList.addEntry())
        return;
    // Typing now edits the new entry's title.
    DBGrid_bg->setFocus();
    DBGrid_bg->setCurrentIndex(DBGrid_bg->model()->index(ADOTable_mjjx.displayCurrentRow(), 0));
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
    if (!ADOTable_mjjx.isEditing())
        return;
    // Storing a text of many megabytes takes seconds.
    const BusyCursor busy;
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
    m_entryList.storeMovedEntry();
}
