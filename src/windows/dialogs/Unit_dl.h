#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace store {
class TableView;
}

// The login window. It checks the typed password against the stored digest
// (store/PasswordDigest.h). It is created once, after the main window, with the users
// view open and on its row. When the stored digest is that of the empty
// password it shows the main window at once and closes itself without ever
// being shown; otherwise it shows itself and waits for the right password.
// Every close frees it (WA_DeleteOnClose). Giving up, by "取消", Escape or a
// close through the window system, ends the program without saving anything.
class TForm_dl : public QDialog {
    Q_OBJECT
public:
    // `users` is the main window's users view; `mainWindow` is shown on a right
    // password. `endProgram` ends the program when the user gives up; by
    // default it stops the application's event loop, so the main window is
    // never closed through its own close handling.
    TForm_dl(store::TableView& users, QWidget* mainWindow, QWidget* parent = nullptr,
             std::function<void()> endProgram = {});

    QLineEdit* Edit_mm;
    QPushButton* Button_dl;
    QPushButton* Button_qx;
    QLineEdit* Edit_yhm;
    QLabel* Label1;
    QLabel* Label3;

    // The second message, shown after every fourth wrong password.
    static QString retryAdvice();

public slots:
    void Button_dlClick();
    void Button_qxClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;  // Escape

private:
    void FormCreate();
    void FormClose(QCloseEvent* event);
    void admit();

    store::TableView& m_users;
    QWidget* m_mainWindow;
    std::function<void()> m_endProgram;
    int m_failedAttempts = 0;
    bool m_admitted = false;
};
