// The search: in the shown group or among all entries, by title, text or
// both. The combined search inside a group marks its matches in the table
// with two statements and lists the marked rows; while that list is shown,
// every post renews the marks, so the list follows the user's edits.

#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBLookupComboBox.h"
#include "store/Filter.h"
#include "store/Query.h"
#include "windows/Unit_mjjx.h"

namespace {

const QString kBothFields = QStringLiteral("综合");
const QString kMarkFilter = QStringLiteral("筛选=true");

// The search text goes into a filter as a literal: an ordinary word comes out
// unchanged, and no text can change what the filter means.
QString contains(const QString& field, const QString& text)
{
    return field + QStringLiteral(" like %") + store::likeLiteral(text) + QLatin1Char('%');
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
    const QString field = DBComboBox_sszd->text();
    QString filter;
    if (!showsAllGroups()) {
        if (field != kBothFields) {
            filter = QStringLiteral("分组='%1' and ").arg(ADOTable_fz.asInteger(QStringLiteral("fz")))
                   + contains(field, text);
        } else {
            shaixuan();
            filter = kMarkFilter;
        }
    } else if (field != kBothFields) {
        filter = contains(field, text);
    } else {
        filter = contains(QStringLiteral("标题"), text) + QStringLiteral(" or ") + contains(QStringLiteral("内容"), text);
    }
    ADOTable_mjjx.setFilter(filter);
}

void TForm_mjjx::DBEdit_ssnrKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        DBEdit_ssnrClick();
}

void TForm_mjjx::shaixuan()
{
    // Reopening the view below would drop a change the user is typing.
    ADOTable_mjjx.settle();

    ADOQuery.setConnection(&ADOConnection_mjjx);
    {
        // Both statements land together: a failure leaves the old marks.
        store::Transaction transaction(ADOConnection_mjjx);
        ADOQuery.setText(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选 = 0 WHERE 筛选 = 1"));
        ADOQuery.execute();
        ADOQuery.setText(QStringLiteral("UPDATE 墨笺锦匣 SET 筛选 = 1 WHERE 分组 = ?1 "
                                        "AND (标题 LIKE ?2 ESCAPE '\\' OR 内容 LIKE ?2 ESCAPE '\\')"));
        ADOQuery.execute({ADOTable_fz.asInteger(QStringLiteral("fz")), store::sqlContainsPattern(DBEdit_ssnr->text())});
        transaction.commit();
    }
    ADOTable_mjjx.close();
    ADOTable_mjjx.open();
}

void TForm_mjjx::ADOTable_mjjxAfterPost()
{
    if (ADOTable_mjjx.filter() != kMarkFilter)
        return;
    const int offset = ADOTable_mjjx.rowNumber() - 1;
    const QString sort = ADOTable_mjjx.sort();
    shaixuan();
    ADOTable_mjjx.setSort(sort);
    shuaxin();
    ADOTable_mjjx.first();
    ADOTable_mjjx.moveBy(offset);
}
