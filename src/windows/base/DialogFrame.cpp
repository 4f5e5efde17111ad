#include "windows/base/DialogFrame.h"

#include "windows/base/Fonts.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

namespace {

// The window's frame is known only once it is shown: centre it again then.
class CentreWhenShown : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            centreOnDesktop(*static_cast<QWidget*>(watched));
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void setUpFixedDialog(QDialog& dialog, const QString& caption, QSize clientSize)
{
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog.setWindowTitle(caption);
    dialog.setFixedSize(clientSize);
    dialog.setFont(fonts::songti(12));
    centreOnDesktop(dialog);
    dialog.installEventFilter(new CentreWhenShown(&dialog));
}

void centreOnDesktop(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The whole window, title bar and border included, once it has them.
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    // An explicit place also keeps a dialog with a parent from being put over
    // its parent when it is shown.
    window.move(frame.topLeft());
}

void showAsStars(QLineEdit& box)
{
    box.setEchoMode(QLineEdit::Password);
    box.setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}
