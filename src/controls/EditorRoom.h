#pragma once

#include <QtGlobal>

// Whether the memory a text editor of the toolkit takes for a text of
// `characters` can be had now. The toolkit's text document does not survive
// running out of memory while it lays a text out (it crashes inside), so a
// text is handed to it only after the room for it was asked of the system.
// The room asked is what a document takes at most per character (one long
// paragraph, the worst case measured); nothing of it is touched or kept.
bool editorHasRoomFor(qsizetype characters);
