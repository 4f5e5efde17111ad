#pragma once

#include <optional>

class QKeyEvent;

// Ctrl+Tab and Ctrl+Shift+Tab lead out of a control that keeps Tab for
// itself (a grid moves between rows with it, the editor types it), to the
// next or previous control of the window, as the toolkit's convention has it.
// True for forward (Ctrl+Tab), false for back; nothing for any other key.
std::optional<bool> leavingKey(const QKeyEvent& key);
