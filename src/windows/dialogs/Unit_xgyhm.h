#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace store {
class TableView;
}

// The change-user-name dialog. It checks the current password and then writes
// the new user name into the users row. The main window makes a new one for
// every click and shows it modally:
//     (new TForm_xgyhm(ADOTable_yhb, this))->exec();
// Every close frees it (WA_DeleteOnClose), after exec() returns.
class TForm_xgyhm : public QDialog {
    Q_OBJECT
public:
    TForm_xgyhm(store::TableView& users, QWidget* parent = nullptr);

    QLineEdit* Edit_jyhm;
    QLineEdit* Edit_xyhm;
    QLineEdit* Edit_jmm;
    QPushButton* Button_dl;
    QPushButton* Button_qx;
    QLabel* Label1;
    QLabel* Label5;
    QLabel* Label3;

public slots:
    void Button_dlClick();
    void Button_qxClick();

private:
    void FormCreate();

    store::TableView& m_users;
};
