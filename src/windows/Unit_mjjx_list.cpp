// The entry list: the group filter that a choice in the group selector runs,
// the sort by a click on the title column, and the column's caption.

#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "controls/SearchHighlighter.h"
#include "store/EntrySearch.h"
#include "store/Schema.h"
#include "windows/Unit_mjjx.h"

namespace groupColumn = store::schema::groups;

bool TForm_mjjx::showsAllGroups() const
{
    return DBLookupComboBox_fz->text() == QStringLiteral("全部");
}

void TForm_mjjx::DBLookupComboBox_fzClick()
{
    m_groupView = true;
    // The id comes from the groups view, which the selector keeps on the
    // group it shows.
    if (!showsAllGroups())
        ADOTable_mjjx.setFilter(store::entrysearch::groupFilter(ADOTable_fz.asInteger(groupColumn::kId)));
    else
        ADOTable_mjjx.setFilter(QString());
    // The list is no search result any more.
    DBMemo_nr->searchHighlighter().setSearchText(QString());
}

void TForm_mjjx::shuaxin()
{
    DBGrid_bg->setColumnTitle(0, QStringLiteral("标题"));
    if (ADOTable_mjjx.sort() == QStringLiteral("标题 ASC"))
        DBGrid_bg->setColumnTitle(0, QStringLiteral("标题 ▲"));
    if (ADOTable_mjjx.sort() == QStringLiteral("标题 DESC"))
        DBGrid_bg->setColumnTitle(0, QStringLiteral("标题 ▼"));
}

void TForm_mjjx::DBGrid_bgTitleClick()
{
    // The first click sorts ascending whatever the sort was; then each click
    // turns the direction. A pending change is stored before the rows move.
    const QString field = DBGrid_bg->selectedField();
    if (ADOTable_mjjx.sort() != field + QLatin1String(" ASC"))
        ADOTable_mjjx.setSort(field + QLatin1String(" ASC"));
    else
        ADOTable_mjjx.setSort(field + QLatin1String(" DESC"));
    shuaxin();
}
