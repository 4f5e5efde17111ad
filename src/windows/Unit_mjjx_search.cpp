// The search: in the shown group or among all entries, by title, text or
// both. The combined search inside a group marks its matches in the table
// with two statements and lists the marked rows; while that list is shown,
// every post renews the marks, so the list follows the user's edits. A
// search of the texts shows, in the editor, where its text occurs.

#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "controls/SearchHighlighter.h"
#include "store/EntrySearch.h"
#include "store/Schema.h"
#include "windows/Unit_mjjx.h"

using namespace store::entrysearch;

namespace {

const QString kTitleField = QStringLiteral("标题");
const QString kTextField = QStringLiteral("内容");
const QString kBothFields = QStringLiteral("综合");

// The field chosen in the selector. Its stored value may be empty or a text
// of another tool, which the selector shows as nothing: such a search looks
// in both, as 综合 does.
QString searchField(const DBComboBox& selector)
{
    const QString field = selector.text();
    return field == kTitleField || field == kTextField ? field : kBothFields;
}

}  // namespace

void TForm_mjjx::DBEdit_ssnrClick()
{
    const QString text = DBEdit_ssnr->text();
    if (text.isEmpty()) {
        DBLookupComboBox_fzClick();
        return;
    }
    m_groupView = false;
    const QString field = searchField(*DBComboBox_sszd);
    QString filter;
    if (!showsAllGroups()) {
        if (field != kBothFields) {
            filter = groupFilter(ADOTable_fz.asInteger(store::schema::groups::kId)) + QStringLiteral(" and ")
                   + containsFilter(field, text);
        } else {
            shaixuan();
            filter = markFilter();
        }
    } else if (field != kBothFields) {
        filter = containsFilter(field, text);
    } else {
        filter = titleOrTextContainsFilter(text);
    }
    ADOTable_mjjx.setFilter(filter);

    SearchHighlighter& highlighter = DBMemo_nr->searchHighlighter();
    highlighter.setSearchText(field == kTextField || field == kBothFields ? text : QString());
    highlighter.revealFirst();
}

void TForm_mjjx::DBEdit_ssnrKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        DBEdit_ssnrClick();
}

void TForm_mjjx::shaixuan()
{
    markMatches(ADOQuery, ADOTable_mjjx, ADOTable_fz.asInteger(store::schema::groups::kId), DBEdit_ssnr->text());
}

void TForm_mjjx::ADOTable_mjjxAfterPost()
{
    if (ADOTable_mjjx.filter() != markFilter())
        return;
    const int offset = ADOTable_mjjx.rowNumber() - 1;
    const QString sort = ADOTable_mjjx.sort();
    // The list now follows the text in the box, and so do the highlights.
    DBMemo_nr->searchHighlighter().setSearchText(DBEdit_ssnr->text());
    shaixuan();
    ADOTable_mjjx.setSort(sort);
    shuaxin();
    ADOTable_mjjx.first();
    ADOTable_mjjx.moveBy(offset);
}

void TForm_mjjx::menu_xygClick()
{
    DBMemo_nr->searchHighlighter().selectNext();
}

void TForm_mjjx::menu_shygClick()
{
    DBMemo_nr->searchHighlighter().selectPrevious();
}
