#include "windows/Application.h"

#include "controls/ErrorBoundary.h"
#include "windows/ErrorBox.h"
#include "windows/Fonts.h"
#include "windows/ProgramIcon.h"
#include "windows/ProgramIdentity.h"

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
