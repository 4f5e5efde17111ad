/*
 * Makes a selector's open list wide enough for its longest item: widenOpenListToItems measures the
 * items plus the popup's frame, and openListPlace picks the rectangle, clamped to the screen.
 */
#include "controls/DropDownWidth.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>

#include <algorithm>

void widenOpenListToItems(QComboBox& box)
{
    QAbstractItemView* list = box.view();
    QWidget* popup = list ? list->window() : nullptr;
    // Only a visible popup window of its own is resized, never the selector's window.
    if (!popup || popup == box.window() || !popup->isVisible())
        return;
    // Whatever the open list needs beside its items: frames, margins and a
    // scroll bar.
    const int around = popup->width() - list->viewport()->width();
    const int needed = list->sizeHintForColumn(0) + around;
    const QScreen* screen = box.screen();
    const QRect placed = openListPlace(popup->geometry(), needed, screen ? screen->availableGeometry() : QRect());
    if (placed != popup->geometry())
        popup->setGeometry(placed);
}

QRect openListPlace(const QRect& placed, int needed, const QRect& screen)
{
    if (placed.width() >= needed)
        return placed;
    QRect wider = placed;
    // Example: placed 47, needed 300, screen 1920 wide gives 300; needed 2500 gives 1920.
    wider.setWidth(screen.isEmpty() ? needed : std::max(placed.width(), std::min(needed, screen.width())));
    if (!screen.isEmpty()) {
        if (wider.right() > screen.right())
            wider.moveRight(screen.right());
        if (wider.left() < screen.left())
            wider.moveLeft(screen.left());
    }
    return wider;
}
