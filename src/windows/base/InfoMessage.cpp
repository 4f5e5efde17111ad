/*
 * Shows a modal information box with one OK button.
 */
#include "windows/base/InfoMessage.h"

#include <QMessageBox>

void infoMessage(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("信息"), text, QMessageBox::Ok, owner);
    // Plain text, so a message that looks like markup is shown exactly as written.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
