#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace store {
class TableView;
}

// The change-password dialog. It checks the current password, then that the
// new password was typed twice alike, and stores the digest of the new one in
// the users row. The two new-password boxes take at most 20 characters, as
// the login window's box does, so that a password set here can always be
// typed there. The main window makes a new one for every click and shows it
// modally:
//     (new TForm_xgmm(ADOTable_yhb, this))->exec();
// Every close frees it (WA_DeleteOnClose), after exec() returns.
class TForm_xgmm : public QDialog {
    Q_OBJECT
public:
    TForm_xgmm(store::TableView& users, QWidget* parent = nullptr);

    QLineEdit* Edit_jmm;
    QLineEdit* Edit_xmm;
    QLineEdit* Edit_qrxmm;
    QPushButton* Button_dl;
    QPushButton* Button_qx;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* Label4;

public slots:
    void Button_dlClick();
    void Button_qxClick();

private:
    store::TableView& m_users;
};
