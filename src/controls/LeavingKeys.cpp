/*
 * Tells whether a key leads out of a control: Ctrl with Tab or Backtab, and no Alt or Meta.
 */
#include "controls/LeavingKeys.h"

#include <QKeyEvent>

std::optional<bool> leavingKey(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (!(modifiers & Qt::ControlModifier) || (modifiers & (Qt::AltModifier | Qt::MetaModifier)))
        return std::nullopt;
    // Shift+Tab reaches here as Backtab.
    if (key.key() == Qt::Key_Backtab)
        return false;
    if (key.key() == Qt::Key_Tab)
        return !(modifiers & Qt::ShiftModifier);
    return std::nullopt;
}
