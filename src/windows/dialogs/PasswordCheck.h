#pragma once

class QLineEdit;
class QWidget;

namespace store {
class TableView;
}

// The check the login window and the account dialogs make before they act:
// true when the password typed into `box` is the user's (its digest is the
// one the users row holds). Otherwise the user is told so ("密码错误,请重新输入!")
// and the box is emptied and given the focus for the next try.
bool passwordAccepted(QWidget* owner, const store::TableView& users, QLineEdit& box);
