#include "controls/EditorRoom.h"

#include <cstdlib>
#include <limits>

namespace {

// A document took up to 46 bytes a character for a text of one long
// paragraph, and about 11 for short lines.
constexpr qsizetype kDocumentBytesPerCharacter = 48;
// Below this the room is there or nothing else would work either.
constexpr qsizetype kAlwaysRoom = 64 * 1024;

}  // namespace

bool editorHasRoomFor(qsizetype characters)
{
    if (characters < kAlwaysRoom)
        return true;
    if (characters > std::numeric_limits<qsizetype>::max() / kDocumentBytesPerCharacter)
        return false;
    // Asked and given back untouched: a block this large is mapped, and the
    // mapping fails under a limit of the address space or strict accounting.
    void* room = std::malloc(std::size_t(characters * kDocumentBytesPerCharacter));
    if (!room)
        return false;
    std::free(room);
    return true;
}
