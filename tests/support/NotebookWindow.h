#pragma once

#include "support/TestNotebook.h"
#include "windows/main/Unit_mjjx.h"

#include <QStringList>

#include <memory>

// The notebook window on a test notebook, created, restored and shown as the
// program does it at start.
namespace testsupport {

std::unique_ptr<TForm_mjjx> openNotebookWindow(TestNotebook& notebook);

// The titles the grid shows, top to bottom.
QStringList gridTitles(TForm_mjjx& window);

}  // namespace testsupport
