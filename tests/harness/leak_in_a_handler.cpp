// Leaks on purpose, as a window's handler that forgets a delete would: a click
// on a real button, delivered by the toolkit's signals, runs a handler that
// loses the memory it took. Its test passes only when the leak checker reports
// this leak under the suppressions every test runs with: those may hide what
// the toolkit keeps for itself, never a leak whose stack merely passes
// through the toolkit.
#include "windows/base/Application.h"

#include <QPushButton>
#include <QTest>

namespace {

int* volatile kept = nullptr;

__attribute__((noinline)) void leakyClickHandler()
{
    kept = new int[16];
    kept = nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    QPushButton button(QStringLiteral("按钮"));
    QObject::connect(&button, &QPushButton::clicked, &button, [] { leakyClickHandler(); });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    return 0;
}
