// Opens the notebook window on a small notebook, as the program does at
// start, and each of its small windows, and prints where every named control
// stands, in logical pixels, relative to its window:
//     ratio <device pixel ratio of the notebook window>
//     <window> <control> <x> <y> <width> <height> <visible>
// sorted. The notebook window is laid out at two client sizes (its frame, and
// so the client size of a restored outer size, is the window system's). The
// layout test runs the probe at two scale factors (QT_SCALE_FACTOR, read when
// the application starts).

#include "controls/DBGrid.h"
#include "store/notebook/PasswordDigest.h"
#include "support/NotebookWindow.h"
#include "support/SmallNotebook.h"
#include "windows/base/Application.h"
#include "windows/base/ErrorBox.h"
#include "windows/dialogs/Unit_dl.h"
#include "windows/dialogs/Unit_gy.h"
#include "windows/dialogs/Unit_xgmm.h"
#include "windows/dialogs/Unit_xgyhm.h"

#include <QHeaderView>
#include <QPointer>
#include <QTest>
#include <QTextStream>

#include <cstdlib>
#include <set>

namespace {

std::set<QString> lines;

void add(const QString& window, const QString& control, QRect r, bool visible)
{
    lines.insert(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(window, control)
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height())
                     .arg(visible ? 1 : 0));
}

void addControls(const QString& name, QWidget* window)
{
    add(name, QStringLiteral("client"), QRect(QPoint(), window->size()), window->isVisible());
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->objectName().isEmpty() || control->isWindow())
            continue;
        add(name, control->objectName(), QRect(control->mapTo(window, QPoint()), control->size()),
            control->isVisibleTo(window));
    }
}

void addNotebookWindow(TForm_mjjx& window, QSize client)
{
    window.resize(client);
    QCoreApplication::processEvents();
    const QString name = QStringLiteral("TForm_mjjx@%1x%2").arg(client.width()).arg(client.height());
    addControls(name, &window);
    // The grid lays out its rows and its column itself.
    DBGrid* grid = window.DBGrid_bg;
    add(name, QStringLiteral("DBGrid_bg.row"), grid->visualRect(grid->model()->index(0, 0)), true);
    const QHeaderView* titles = grid->horizontalHeader();
    add(name, QStringLiteral("DBGrid_bg.title"),
        QRect(titles->sectionPosition(0), 0, titles->sectionSize(0), titles->height()), true);
}

void addDialog(const QString& name, QDialog* dialog)
{
    QPointer<QDialog> guard(dialog);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog))
        QTextStream(stderr) << name << " not exposed\n";
    addControls(name, dialog);
    if (guard)
        dialog->close();  // frees itself
}

}  // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
    // No box to answer here: an error ends the probe.
    errorbox::setReporter([](const QString& message) {
        QTextStream(stderr) << "error box: " << message << '\n';
        std::exit(1);
    });

    TestNotebook notebook;
    fillSmallNotebook(notebook);
    // A password, so that the login window shows itself.
    notebook.exec(QStringLiteral("UPDATE 用户表 SET 密码 = ?1"), {store::Value(store::jiami(QStringLiteral("密码")))});
    auto window = testsupport::openNotebookWindow(notebook);

    addNotebookWindow(*window, QSize(870, 580));
    addNotebookWindow(*window, QSize(1100, 760));
    addDialog(QStringLiteral("TForm_gy"), new TForm_gy(window.get()));
    addDialog(QStringLiteral("TForm_xgyhm"), new TForm_xgyhm(window->ADOTable_yhb, window.get()));
    addDialog(QStringLiteral("TForm_xgmm"), new TForm_xgmm(window->ADOTable_yhb, window.get()));
    addDialog(QStringLiteral("TForm_dl"), new TForm_dl(window->ADOTable_yhb, window.get(), nullptr, [] {}));

    QTextStream out(stdout);
    out << "ratio " << window->devicePixelRatio() << '\n';
    for (const QString& line : lines)
        out << line << '\n';
    return 0;
}
