#pragma once

#include "store/notebook/NotebookKey.h"

#include <QString>

// Where a start finds its notebook. A data file beside the program (the build
// tree, a copy the user keeps in a folder of their own) is used as it is.
// Where there is none, the notebook is the user's own, in their data folder
// (XDG_DATA_HOME), made with the delivered content at the first start; an
// installed program, which no user can write beside, always works there.
namespace store {

// The data file beside a program: the program's own full path with its last
// three characters replaced by "dat" (mjjx.bin -> mjjx.dat). The characters
// are cut whatever they are; the working directory plays no part.
QString dataFilePath(const QString& programPath);

// The user's data folder: $XDG_DATA_HOME when that is an absolute path,
// otherwise ~/.local/share.
QString userDataFolder();

// The user's own notebook: <data folder>/mjjx/mjjx.dat.
QString userDataFile();

// The data file a program at `programPath` opens: the one beside it when
// there is one (a link counts, even a broken one: the open then says what is
// wrong), otherwise the user's own, made when it is not there yet: the
// folder mjjx with mode 700, the file with mode 600 and the delivered
// content, whole or not at all. A data folder named by XDG_DATA_HOME must
// exist; ~/.local/share is made when missing, as the desktop's rules ask.
// Throws DataError naming the folder when the notebook cannot be made there;
// nothing is left behind then.
QString notebookFor(const QString& programPath, const QString& password = dataPassword());

// The same file when it is there already; an empty text when notebookFor()
// would have to make it. Makes nothing.
QString existingNotebookFor(const QString& programPath);

}  // namespace store
