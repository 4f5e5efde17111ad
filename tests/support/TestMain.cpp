#include "support/TestMain.h"

#include "windows/Application.h"
#include "windows/ErrorBox.h"

#include <cstdio>

namespace testsupport {

QStringList& reportedErrors()
{
    static QStringList errors;
    return errors;
}

QStringList takeReportedErrors()
{
    QStringList errors;
    errors.swap(reportedErrors());
    return errors;
}

void recordErrors()
{
    errorbox::setReporter([](const QString& message) {
        reportedErrors() << message;
        qWarning("error box: %s", qPrintable(message));
    });
}

int takeErrorsPastHandlers()
{
    static int taken = 0;
    const int caught = Application::errorsPastHandlers() - taken;
    taken += caught;
    return caught;
}

}  // namespace testsupport

int main(int argc, char** argv)
{
    // The program's own application object, so that errors reach the same
    // place as in the program.
    Application app(argc, argv);
    testsupport::recordErrors();
    return testsupport::runTestClasses(argc, argv, [](const std::string& name) {
        const int caught = testsupport::takeErrorsPastHandlers();
        if (caught == 0)
            return true;
        std::fprintf(stderr,
                     "FAIL!  : %s: the application's last net caught %d error(s) that got past the boundary of "
                     "their handler (see \"error box:\" above)\n",
                     name.c_str(), caught);
        return false;
    });
}
