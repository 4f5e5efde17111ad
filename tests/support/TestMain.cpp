#include "support/TestMain.h"

#include "windows/base/Application.h"
#include "windows/base/ErrorBox.h"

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
    // An open drop-down list takes no click until a double-click interval
    // has passed since it opened; the tests choose with the pointer often,
    // and wait that interval each time. (The test events carry time stamps
    // of their own and never make a double click by chance.)
    QApplication::setDoubleClickInterval(20);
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
