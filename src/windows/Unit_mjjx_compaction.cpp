// Compaction of the data file: the settings are saved, the connection is
// closed, the file is rewritten without its free space, and the window is
// brought back by its creation sequence.

#include "store/Compaction.h"
#include "store/DataFile.h"
#include "windows/Unit_mjjx.h"

#include <QApplication>

#include <exception>

namespace {

// The busy cursor, for as long as the operation runs, whatever happens.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void TForm_mjjx::Button_ysClick()
{
    const BusyCursor busy;
    // Closing the views would drop a change the user is typing.
    ADOTable_mjjx.settle();
    baocun();
    const QString password = store::parseConnectionText(ADOConnection_mjjx.connectionText()).password;
    ADOConnection_mjjx.disconnect();

    std::exception_ptr failure;
    try {
        store::compactDataFile(store::dataFilePath(m_programPath), store::workFilePath(m_programPath), password,
                               compactionProbe);
    } catch (...) {
        failure = std::current_exception();
    }
    // The data file is either the compacted one or, after a failure, the
    // untouched old one: either way the window comes back on it.
    FormCreate();
    if (failure)
        std::rethrow_exception(failure);
}
