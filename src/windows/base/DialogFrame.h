#pragma once

#include <QSize>
#include <QString>

class QDialog;
class QLineEdit;
class QWidget;

// What the small fixed dialogs (login, account dialogs) share: a title bar
// with only the caption (no system menu, no close, minimise or maximise
// button), a client area of a fixed size, the font 宋体 of 12 pixels for every
// control, and a place in the middle of the desktop.
void setUpFixedDialog(QDialog& dialog, const QString& caption, QSize clientSize);

// Centres the window on the desktop (the available area of the primary screen).
void centreOnDesktop(QWidget& window);

// A password box: every character shows as "*", whatever the style's own mask.
void showAsStars(QLineEdit& box);
