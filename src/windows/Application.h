#pragma once

#include "windows/ToolkitTexts.h"

#include <QApplication>

// The application object. An error that a handler does not catch ends that
// handler; it is caught here, in one place, and shown in the standard error
// box, after which the event loop goes on.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // The product name: the title of the application and of its main window.
    static QString title() { return QStringLiteral("墨笺锦匣"); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    ToolkitTexts m_toolkitTexts;
};
