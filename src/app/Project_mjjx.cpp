// 墨笺锦匣: a notebook of short entries in named groups, kept in one encrypted
// data file: the one beside the program, or else the user's own.

#include "store/engine/Connection.h"
#include "store/files/NotebookPlace.h"
#include "store/notebook/Schema.h"
#include "store/engine/StartTrace.h"
#include "store/engine/WriteAccess.h"
#include "windows/base/Application.h"
#include "app/ChineseFontCheck.h"
#include "app/CommandLineExport.h"
#include "app/StartUp.h"
#include "windows/dialogs/OpeningProgress.h"
#include "windows/dialogs/Unit_dl.h"
#include "windows/main/Unit_mjjx.h"

#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

bool displayAvailable()
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

// `mjjx --export DIR`: the notebook into a folder, without a window.
std::optional<int> exportAsked(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString folder;
    if (!commandline::asksForExport(arguments, &folder))
        return std::nullopt;
    QCoreApplication core(argc, argv);
    return commandline::exportNotebook(QCoreApplication::applicationFilePath(), folder);
}

// The data file opened, and a small notebook's entries read, on a thread of
// its own from the very start, while the toolkit starts and the window is
// built: deriving the key from the password is a good part of a small
// notebook's start. Only a notebook that is there already; the start makes a
// new one itself, after the check for a Chinese font. Anything that stops
// this is met again by the start itself, where it is told; until then the
// thread has only opened and read.
std::optional<store::NotebookConnectAhead> connectAhead()
{
    try {
        // Where the toolkit, once started, finds the program too.
        const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        const QString notebook = store::existingNotebookFor(program);
        if (notebook.isEmpty())
            return std::nullopt;
        return std::optional<store::NotebookConnectAhead>(
            std::in_place, TForm_mjjx::connectionTextFor(notebook, store::writeAccess(notebook)));
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    store::starttrace::mark("main");
    if (const std::optional<int> exported = exportAsked(argc, argv))
        return *exported;
    if (!displayAvailable()) {
        std::fprintf(stderr,
                     "墨笺锦匣需要图形界面，但当前没有可用的显示（DISPLAY 未设置）。\n"
                     "墨笺锦匣 needs a graphical display and none is available (DISPLAY is not set).\n"
                     "Run it inside a desktop session, or in a virtual display: xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }

    std::optional<store::NotebookConnectAhead> connecting = connectAhead();
    Application app(argc, argv);
    store::starttrace::mark("application");
    // Without a Chinese font every text below would be boxes.
    fontcheck::warnWithoutChineseFont();
    store::starttrace::mark("font-check");

    std::unique_ptr<TForm_mjjx> Form_mjjx;
    const bool started = startup::run([&] {
        // Shown only when a large notebook takes a while; it goes when the
        // login or the notebook window is on screen, or before an error box.
        OpeningProgress opening;
        const QString notebook = store::notebookFor(QCoreApplication::applicationFilePath());
        Form_mjjx = std::make_unique<TForm_mjjx>(notebook);
        store::starttrace::mark("window-built");
        Form_mjjx->FormCreate([&opening](qint64 read, qint64 expected) { opening.report(read, expected); },
                              connecting ? &*connecting : nullptr);
        // A copy to go back to after a mistake, made while the user logs in
        // and works; once a day.
        Form_mjjx->startDailyBackup();
        // The login window shows the notebook at once when no password is
        // set, otherwise when the right one is typed; giving up ends the
        // program without saving anything. It frees itself.
        new TForm_dl(Form_mjjx->ADOTable_yhb, Form_mjjx.get());
        store::starttrace::mark("shown");
    });
    // Without its data file (or its user) the notebook has nothing to show;
    // the error box and standard error have said why. Of a notebook that
    // could not be made, nothing is left behind.
    if (!started)
        return 1;
    return app.exec();
}
