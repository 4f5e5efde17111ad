#pragma once

#include "windows/base/ToolkitTexts.h"

#include <QApplication>

// The application object. It installs the standard error box as the place
// where errors end: every handler is entered through the error boundary
// (controls/ErrorBoundary.h), which catches what ends it and shows it there.
// An error that got past a handler all the same has already gone through the
// toolkit's own code; it is caught once more here, as a last net, counted and
// shown in the same box.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);

    // The product name: the title of the application and of its main window.
    static QString title() { return QStringLiteral("墨笺锦匣"); }

    bool notify(QObject* receiver, QEvent* event) override;

    // How many errors the last net has caught since the program started; none
    // when every handler is entered through the boundary.
    static int errorsPastHandlers() { return s_errorsPastHandlers; }

private:
    static inline int s_errorsPastHandlers = 0;
    ToolkitTexts m_toolkitTexts;
};
