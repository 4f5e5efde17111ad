// The entry list: the group filter that a choice in the group selector runs,
// the sort by a click on the title column, and the column's caption.

#include "controls/DBGrid.h"
#include "controls/DBMemo.h"
#include "controls/SearchHighlighter.h"
#include "windows/main/Unit_mjjx.h"

void TForm_mjjx::DBLookupComboBox_fzClick()
{
    m_entryList.showGroup();
    // The list is no search result any more.
    DBMemo_nr->searchHighlighter().setSearchText(QString());
}

void TForm_mjjx::shuaxin()
{
    switch (m_entryList.titleSort()) {
    case store::EntryList::TitleSort::Ascending:
        DBGrid_bg->setColumnTitle(0, QStringLiteral("标题 ▲"));
        break;
    case store::EntryList::TitleSort::Descending:
        DBGrid_bg->setColumnTitle(0, QStringLiteral("标题 ▼"));
        break;
    case store::EntryList::TitleSort::None:
        DBGrid_bg->setColumnTitle(0, QStringLiteral("标题"));
        break;
    }
}

void TForm_mjjx::DBGrid_bgTitleClick()
{
    m_entryList.sortOnClick(DBGrid_bg->selectedField());
    shuaxin();
}
