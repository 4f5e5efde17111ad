// Plain files: the whole notebook out into a folder, text files in as
// entries of the shown group (chosen in a dialog, or dropped onto the title
// list), and the day's backup made at start.

#include "controls/FileDrop.h"
#include "store/engine/DataError.h"
#include "store/engine/ConnectionSettings.h"
#include "store/files/NotebookExport.h"
#include "store/files/NotebookImport.h"
#include "windows/main/DailyBackupRun.h"
#include "windows/dialogs/FileWorkProgress.h"
#include "windows/base/InfoMessage.h"
#include "windows/main/Unit_mjjx.h"

#include <QDir>
#include <QFileDialog>

namespace {

// Returns an empty string when the dialog is cancelled or accepted with nothing selected, and
// menu_dchClick takes that empty string as "do nothing"; the Directory mode with ShowDirsOnly lets
// only a folder be picked.
QString chooseFolder(QWidget* owner)
{
    QFileDialog dialog(owner, QStringLiteral("导出到文件夹"), QDir::homePath());
    dialog.setObjectName(QStringLiteral("ExportFolderDialog"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// ExistingFiles lets several files that already exist be picked at once; a cancel gives an empty
// list, which importFiles ends on before storing anything.
QStringList chooseFiles(QWidget* owner)
{
    QFileDialog dialog(owner, QStringLiteral("导入文本文件"), QDir::homePath());
    dialog.setObjectName(QStringLiteral("ImportFilesDialog"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({QStringLiteral("文本文件 (*.txt *.md)"), QStringLiteral("所有文件 (*)")});
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

}  // namespace

void TForm_mjjx::menu_dchClick()
{
    const QString folder = chooseFolder(this);
    if (folder.isEmpty())
        return;
    // A change being typed goes with the rest.
    storeEntryEdit();
    FileWorkProgress progress(this, QStringLiteral("正在导出笔记…"), fileWorkProgressDelay);
    const store::ExportSummary summary = store::exportNotebook(ADOConnection_mjjx, folder, progress.report());
    const QString where = QDir::toNativeSeparators(folder);
    // When the progress was stopped, the entries written so far stay in the folder, and the count
    // says how many; either way the folder is shown with native separators.
    infoMessage(this, summary.stopped
                          ? QStringLiteral("导出已取消，已写出的 %1 条笔记留在 %2。").arg(summary.entries).arg(where)
                          : QStringLiteral("已把 %1 条笔记导出到 %2。").arg(summary.entries).arg(where));
}

void TForm_mjjx::menu_drClick()
{
    // Checked before the dialog opens, so no files are picked for a list that cannot take entries;
    // importFiles asks for the group again.
    if (!m_entryList.mayAddEntry())
        return;
    importFiles(chooseFiles(this));
}

void TForm_mjjx::DBGrid_bgDragDrop(const QStringList& files)
{
    importFiles(files);
}

void TForm_mjjx::importFiles(const QStringList& files)
{
    // No group, or an empty list from a cancelled dialog or a drop, ends here before the pending
    // edit is stored.
    const std::optional<qint64> group = m_entryList.groupForNewEntries();
    if (!group || files.isEmpty())
        return;
    storeEntryEdit();
    FileWorkProgress progress(this, QStringLiteral("正在导入文件…"), fileWorkProgressDelay);
    store::ImportSummary summary;
    try {
        summary = store::importTextFiles(ADOConnection_mjjx, *group, files, progress.report());
    } catch (const store::DataError& error) {
        // The error is not handled here: it goes on to the caller as a new DataError, its message
        // prefixed.
        throw store::DataError(QStringLiteral("没有导入任何文件：") + error.message());
    }
    // Only a run that added at least one entry moves the list, to the first added row's id.
    if (summary.entries > 0)
        m_entryList.showAdded(summary.firstRowId);
}

void TForm_mjjx::startDailyBackup()
{
    const QString password = ADOConnection_mjjx.settings().password;
    // Assigning to m_backup destroys any earlier run object; a failure only reaches tellOnceShown
    // with its reason, and the notebook stays usable.
    m_backup = std::make_unique<DailyBackupRun>(m_dataFile, password, [this](const QString& why) {
        tellOnceShown(QStringLiteral("今天的备份没有做成，笔记本照常使用：%1").arg(why));
    });
}

bool TForm_mjjx::isBackingUp() const
{
    // False when no backup was ever started.
    return m_backup && m_backup->isRunning();
}
