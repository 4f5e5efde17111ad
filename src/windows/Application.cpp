#include "windows/Application.h"

#include "store/DataError.h"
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
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const store::DataError& error) {
        errorbox::show(error.message());
    } catch (const std::exception& error) {
        errorbox::show(QString::fromLocal8Bit(error.what()));
    }
    return false;
}
