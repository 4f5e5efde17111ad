#pragma once

#include <QString>

class QWidget;

// The information message every window uses: caption "信息", the information
// icon and one OK button. It is modal and returns only when OK is pressed.
// `owner` is the window the message belongs to (it stays above it); null
// makes it a free window of the application.
void infoMessage(QWidget* owner, const QString& text);
