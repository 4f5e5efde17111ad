/*
 * Builds the warning shown when an entry changed by another program still has unsaved edits here,
 * and turns the button pressed back into a store::ConflictAnswer. conflictButtonText gives those
 * buttons their labels, so each answer and its button always match.
 */
#include "windows/dialogs/EntryConflict.h"

#include "windows/base/Application.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

// Enough of the other program's text to recognise it; the box must stay
// quick to show for an entry of any length.
constexpr qsizetype kShownCharacters = 2000;

}  // namespace

QString conflictButtonText(store::ConflictAnswer answer)
{
    switch (answer) {
    case store::ConflictAnswer::Overwrite:
        return QStringLiteral("覆盖");
    case store::ConflictAnswer::ShowTheirs:
        return QStringLiteral("放弃我的修改");
    case store::ConflictAnswer::KeepEditing:
        // KeepEditing falls through to the return after the switch, which also covers any value
        // outside the enumeration.
        break;
    }
    return QStringLiteral("继续编辑");
}

store::ConflictAnswer askAboutEntryConflict(QWidget* owner, const QString& theirTitle, const QString& theirText)
{
    using store::ConflictAnswer;
    QMessageBox box(QMessageBox::Warning, Application::title(),
                    QStringLiteral("另一个程序已经修改了这条记录“%1”，您的修改还没有保存。").arg(theirTitle),
                    QMessageBox::NoButton, owner);
    // Plain text, so a title containing markup characters is shown as typed.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QStringLiteral("覆盖：保存您的修改，另一个程序的修改将丢失。\n"
                                          "放弃我的修改：显示另一个程序保存的内容。\n"
                                          "继续编辑：保留您输入的内容，暂不保存。"));
    // Long texts are cut. For example, a 5000-character text shows its first 2000 characters
    // followed by a note giving the full count, 5000.
    QString shown = theirText.left(kShownCharacters);
    if (theirText.size() > kShownCharacters)
        shown += QStringLiteral("……（共 %1 个字符）").arg(theirText.size());
    box.setDetailedText(QStringLiteral("另一个程序保存的内容：\n") + shown);
    QPushButton* overwrite = box.addButton(conflictButtonText(ConflictAnswer::Overwrite), QMessageBox::AcceptRole);
    QPushButton* theirs = box.addButton(conflictButtonText(ConflictAnswer::ShowTheirs), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(conflictButtonText(ConflictAnswer::KeepEditing), QMessageBox::RejectRole);
    // Enter and Escape both land on keep. Any other outcome, including no button clicked, reaches
    // the final return.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    if (box.clickedButton() == overwrite)
        return ConflictAnswer::Overwrite;
    if (box.clickedButton() == theirs)
        return ConflictAnswer::ShowTheirs;
    return ConflictAnswer::KeepEditing;
}
