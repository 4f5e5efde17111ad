#include "store/views/WriteTogether.h"

#include "store/engine/DataError.h"
#include "store/views/TableView.h"
#include "store/engine/Transaction.h"

#include <vector>

namespace store {

namespace {

void showStoredRows(TableView& view, int rowNumber)
{
    // Closing also drops a write that failed, still pending in the view.
    view.close();
    try {
        view.open();
        if (rowNumber > 0)
            view.goToRow(rowNumber);
    } catch (const DataError&) {
        // Left closed: the error that started this is the one the user sees.
    }
}

}  // namespace

void writeTogether(std::initializer_list<TableView*> views, const std::function<void()>& write)
{
    if (views.size() == 0 || !views.begin()[0]->connection())
        throw DataError(QStringLiteral("没有连接到数据文件"));
    std::vector<int> rowNumbers;
    for (TableView* view : views)
        rowNumbers.push_back(view->rowNumber());
    try {
        Transaction transaction(*views.begin()[0]->connection());
        write();
        transaction.commit();
    } catch (...) {
        for (std::size_t i = 0; i < views.size(); ++i)
            showStoredRows(*views.begin()[i], rowNumbers[i]);
        throw;
    }
}

}  // namespace store
