// The main of the test binaries of the data layer: a core application and no
// widgets, as the program's data layer has none.
#include "support/TestMain.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return testsupport::runTestClasses(argc, argv);
}
