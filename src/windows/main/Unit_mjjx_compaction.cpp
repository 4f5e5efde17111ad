// Compaction of the data file: the settings are saved, the connection is
// closed, the file is rewritten without its free space, and the window is
// brought back by its creation sequence. While another program has the file
// open, the file is left alone and the user is told why.

#include "controls/BusyCursor.h"
#include "store/files/Compaction.h"
#include "store/engine/DataError.h"
#include "store/engine/ConnectionSettings.h"
#include "store/notebook/NotebookCheck.h"
#include "windows/base/InfoMessage.h"
#include "windows/main/Unit_mjjx.h"

#include <exception>
#include <optional>


void TForm_mjjx::Button_ysClick()
{
    std::exception_ptr failure;
    std::optional<QString> refused;
    // A damaged file is never rewritten, nor anything stored in it first:
    // the pages are checked before anything is written.
    try {
        const BusyCursor busy;
        store::requireUndamaged(ADOConnection_mjjx.handle(), m_dataFile, /*everyPage=*/true);
    } catch (const store::DamagedFile& damaged) {
        noteDamage();
        throw store::DataError(QStringLiteral("不能压缩：%1。数据文件没有改动；可以用“修复…”把能读出的内容存到一个新数据文件里。")
                                   .arg(damaged.message()));
    }
    // Closing the views would drop a change the user is typing. A list of
    // search marks that could not follow it is made anew below. Storing it
    // may ask the user about another program's change: not under the busy
    // cursor.
    storeEntryEdit();
    {
        const BusyCursor busy;
        baocun();
        const QString password = ADOConnection_mjjx.settings().password;
        // Disconnecting also gives up this program's mark on the file, which
        // the compaction asks for exclusively; the creation sequence takes it
        // again.
        ADOConnection_mjjx.disconnect();
        try {
            store::compactDataFile(m_dataFile, store::workFilePath(m_dataFile), password, compactionProbe);
        } catch (const store::DataFileInUse& inUse) {
            refused = inUse.message();
        } catch (...) {
            failure = std::current_exception();
        }
        // The data file is either the compacted one or, after a failure or a
        // refusal, the untouched old one: either way the window comes back on it.
        try {
            FormCreate();
        } catch (const store::DataError& reopening) {
            // Both are said: why the compaction failed, and why the window
            // could not come back.
            if (!failure)
                throw;
            throw store::DataError(store::messageOf(failure) + QLatin1Char('\n') + reopening.message());
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    // Nothing went wrong: another program has the file open, and the user can
    // try again once it is closed.
    if (refused)
        infoMessage(this, *refused);
}
