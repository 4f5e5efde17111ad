#include "support/TestMain.h"

#include "windows/Application.h"
#include "windows/ErrorBox.h"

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

}  // namespace testsupport

int main(int argc, char** argv)
{
    // The program's own application object, so that errors reach the same
    // place as in the program.
    Application app(argc, argv);
    testsupport::recordErrors();
    return testsupport::runTestClasses(argc, argv);
}
