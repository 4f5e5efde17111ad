#include "support/TestMain.h"

#include "windows/Application.h"
#include "windows/ErrorBox.h"

#include <QTest>

#include <vector>

namespace testsupport {

std::map<std::string, Factory>& registry()
{
    static std::map<std::string, Factory> classes;
    return classes;
}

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
    std::vector<char*> qtArgs{argv[0]};
    std::string only;
    for (int i = 1; i < argc; ++i) {
        if (only.empty() && argv[i][0] != '-' && testsupport::registry().count(argv[i]))
            only = argv[i];
        else
            qtArgs.push_back(argv[i]);
    }
    int failures = 0;
    for (const auto& [name, make] : testsupport::registry()) {
        if (!only.empty() && name != only)
            continue;
        std::unique_ptr<QObject> test = make();
        failures += QTest::qExec(test.get(), int(qtArgs.size()), qtArgs.data());
    }
    return failures == 0 ? 0 : 1;
}
