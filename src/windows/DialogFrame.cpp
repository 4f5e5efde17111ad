#include "windows/DialogFrame.h"

#include "windows/Fonts.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

void setUpFixedDialog(QDialog& dialog, const QString& caption, QSize clientSize)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(clientSize);
    dialog.setFont(fonts::songti(12));
    centreOnDesktop(dialog);
}

void centreOnDesktop(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect place(QPoint(), window.size());
    place.moveCenter(screen->availableGeometry().center());
    // An explicit place also keeps a dialog with a parent from being put over
    // its parent when it is shown.
    window.move(place.topLeft());
}

void showAsStars(QLineEdit& box)
{
    box.setEchoMode(QLineEdit::Password);
    box.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}
