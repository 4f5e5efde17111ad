// The search: in the shown group or among all entries, by title, text or
// both (the entry list's). The combined search inside a group marks its
// matches in the table and lists the marked rows; while that list is shown,
// every post renews the marks, so the list follows the user's edits. A
// search of the texts shows, in the editor, where its text occurs.

#include "controls/BusyCursor.h"
#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBMemo.h"
#include "controls/SearchHighlighter.h"
#include "store/notebook/EntrySearch.h"
#include "windows/main/Unit_mjjx.h"

void TForm_mjjx::DBEdit_ssnrClick()
{
    const QString text = DBEdit_ssnr->text();
    if (text.isEmpty()) {
        DBLookupComboBox_fzClick();
        return;
    }
    // The stored field may be empty or a text of another tool, which the
    // selector shows as nothing: such a search looks in both, as 综合 does.
    const store::entrysearch::Field field = store::entrysearch::fieldNamed(DBComboBox_sszd->text());
    SearchHighlighter& highlighter = DBMemo_nr->searchHighlighter();
    // Searching texts of many megabytes, and showing one, takes seconds.
    const BusyCursor busy;
    try {
        m_entryList.search(field, text);
    } catch (...) {
        // The list must not go on showing the previous result as if it were
        // this search's answer: it shows the group again, and the error says
        // why the search failed. Should even that fail, the search's own
        // error is the one to tell.
        highlighter.setSearchText(QString());
        try {
            DBLookupComboBox_fzClick();
        } catch (...) {
        }
        throw;
    }

    highlighter.setSearchText(field != store::entrysearch::Field::Title ? text : QString());
    highlighter.revealFirst();
}

void TForm_mjjx::DBEdit_ssnrKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        DBEdit_ssnrClick();
}

void TForm_mjjx::menu_xygClick()
{
    DBMemo_nr->searchHighlighter().selectNext();
}

void TForm_mjjx::menu_shygClick()
{
    DBMemo_nr->searchHighlighter().selectPrevious();
}
