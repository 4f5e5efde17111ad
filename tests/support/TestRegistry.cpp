/*
 * Keeps the registered test classes in a map ordered by name and runs them in that order through
 * Qt Test. Each class the optional check rejects adds one more failure.
 */
#include "support/TestMain.h"

#include <QTest>

#include <vector>

namespace testsupport {

std::map<std::string, Factory>& registry()
{
    static std::map<std::string, Factory> classes;
    return classes;
}

int runTestClasses(int argc, char** argv, const std::function<bool(const std::string& name)>& classPassed)
{
    std::vector<char*> qtArgs{argv[0]};
    std::string only;
    for (int i = 1; i < argc; ++i) {
        // The first argument that is not an option and names a registered class selects that
        // class. Every other argument goes on to Qt Test, even a second class name.
        if (only.empty() && argv[i][0] != '-' && registry().count(argv[i]))
            only = argv[i];
        else
            qtArgs.push_back(argv[i]);
    }
    int failures = 0;
    for (const auto& [name, make] : registry()) {
        if (!only.empty() && name != only)
            continue;
        std::unique_ptr<QObject> test = make();
        failures += QTest::qExec(test.get(), int(qtArgs.size()), qtArgs.data());
        if (classPassed && !classPassed(name))
            ++failures;
    }
    // The exit code is 1 if any class failed, whatever the number of failures.
    return failures == 0 ? 0 : 1;
}

}  // namespace testsupport
