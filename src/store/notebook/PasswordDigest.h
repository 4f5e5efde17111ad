#pragma once

#include <QString>

namespace store {

class TableView;

// The password digest stored in the column 密码 of the users table: 20
// characters from digits and ASCII letters, computed from the first 21 bytes
// of the password's code page 936 bytes followed by a fixed salt.
QString jiami(const QString& password);

// Whether `password` is the user's: its digest equals, as text, the 密码 value
// of the users view's current row, as the view holds it.
bool isUsersPassword(const TableView& users, const QString& password);

// Makes `password` the user's: its digest goes into 密码 of the users view's
// current row, which is posted at once.
void storePassword(TableView& users, const QString& password);

}  // namespace store
