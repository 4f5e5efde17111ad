#pragma once

#include "support/ModalAnswerer.h"
#include "support/TestNotebook.h"
#include "windows/dialogs/Unit_fz.h"
#include "windows/main/Unit_mjjx.h"

#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class DBGrid;

// A notebook whose groups are given as "id:name" in stored order ("":name for
// a row without an id), the notebook window on it, and the groups dialog
// opened as the window opens it: by a click on its 分组 button. The answerer
// answers the dialog and every message box while the fixture lives.
struct GroupsFixture {
    testsupport::ModalAnswerer answerer;
    TestNotebook notebook;
    std::unique_ptr<TForm_mjjx> window;

    // The settings row shows the first group. Each of `entries` is the group
    // id of an entry titled 条目 and that id.
    explicit GroupsFixture(const QStringList& groups, const QList<int>& entries = {});
    // The small notebook of the test support, with its entries.
    GroupsFixture();

    void openWindow();

    // Clicks 分组 and, once the dialog is the active modal window, runs
    // `steps` on it; then clicks 返回 unless the steps closed it. False when
    // no groups dialog showed.
    bool withDialog(const std::function<void(TForm_fz&)>& steps);

    // The groups table as it is in the file, "id:name" in stored order.
    QStringList storedGroups();
    // Every entry as "id:group id", by id.
    QStringList storedEntries();
};

// The names the grid shows, top to bottom.
QStringList gridNames(const TForm_fz& dialog);
// Clicks the grid's cell on a row (0-based).
void clickRow(DBGrid* grid, int row);
// The rows of a drop-down list, top to bottom.
QStringList listItems(const QComboBox* box);
