/*
 * Opens the program's notebook window on a test notebook's data file and reads back what its grid
 * shows. The window is created, run through FormCreate, shown and waited on until it is exposed,
 * and only then handed to the test.
 */
#include "support/NotebookWindow.h"

#include "controls/DBGrid.h"

#include <QTest>

namespace testsupport {

std::unique_ptr<TForm_mjjx> openNotebookWindow(TestNotebook& notebook)
{
    auto window = std::make_unique<TForm_mjjx>(notebook.dataFile());
    window->FormCreate();
    window->show();
    // A window that never gets exposed only logs a warning; the test goes on with it.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("notebook window not exposed");
    return window;
}

QStringList gridTitles(TForm_mjjx& window)
{
    QStringList titles;
    const QAbstractItemModel* model = window.DBGrid_bg->model();
    for (int row = 0; row < model->rowCount(); ++row)
        titles << model->index(row, 0).data().toString();
    return titles;
}

}  // namespace testsupport
