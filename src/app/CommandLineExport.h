#pragma once

#include <QString>

// `mjjx --export DIR`, for scripts: exports the notebook the program would
// open into the existing folder DIR (store/NotebookExport.h) without a window
// and returns the exit status: 0 when done; otherwise one line on standard
// error says why and the status is 1. When the notebook has a password it is
// asked for on the terminal, without echo, and the export is refused on a
// wrong one; it is never taken from an argument or the environment, so
// without a terminal a notebook with a password is not exported.
namespace commandline {

// The argument that asks for an export, and whether `arguments` (the
// program's, without its name) ask for one: then `folder` is the folder.
inline const QString kExportOption = QStringLiteral("--export");
bool asksForExport(const QStringList& arguments, QString* folder);

int exportNotebook(const QString& programPath, const QString& folder);

}  // namespace commandline
