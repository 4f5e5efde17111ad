#pragma once

#include "store/engine/DataError.h"
#include "store/engine/Value.h"

#include <functional>
#include <vector>

namespace store {

// What the user makes of a post that found the row changed by another
// program since the view read it.
enum class ConflictAnswer {
    // Store the typed values over the other program's.
    Overwrite,
    // Give the typed values up and show the row as the other program stored it.
    ShowTheirs,
    // Keep the typed values pending, with nothing stored: the next post finds
    // the other program's row again and asks again.
    KeepEditing,
};

// Asked with the row as the file holds it now.
using ConflictQuestion = std::function<ConflictAnswer(const std::vector<Value>& theirs)>;

// The user chose to keep editing over a conflict: the post stored nothing and
// the operation that posted ends here. The user has been told already, so
// nobody reports it again.
class PostWithheld : public DataError {
public:
    PostWithheld();
};

}  // namespace store
