/*
 * Checks a typed password against the users row. On failure it tells the user and empties the box
 * for another try.
 */
#include "windows/dialogs/PasswordCheck.h"

#include "store/notebook/PasswordDigest.h"
#include "windows/base/InfoMessage.h"

#include <QLineEdit>

bool passwordAccepted(QWidget* owner, const store::TableView& users, QLineEdit& box)
{
    if (store::isUsersPassword(users, box.text()))
        return true;
    infoMessage(owner, QStringLiteral("密码错误,请重新输入!"));
    box.clear();
    box.setFocus();
    return false;
}
