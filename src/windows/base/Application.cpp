#include "windows/base/Application.h"

#include "controls/ErrorBoundary.h"
#include "windows/base/ErrorBox.h"
#include "windows/base/Fonts.h"
#include "windows/base/ProgramIcon.h"
#include "windows/base/ProgramIdentity.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Not the display name: the platform would append it to every caption.
    setApplicationName(QStringLiteral("mjjx"));
    setOrganizationName(QStringLiteral("mjjx"));
    setDesktopFileName(QStringLiteral(MJJX_APP_ID));
    setWindowIcon(programIcon());
    fonts::installSubstitutes();
    if (m_toolkitTexts.load())
        installTranslator(&m_toolkitTexts);
    // Errors that end a handler, caught where the handler was entered, are
    // shown in the error box.
    errorbox::setReporter({});
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    if (!boundary::run([&] { result = QApplication::notify(receiver, event); }))
        ++s_errorsPastHandlers;
    return result;
}
