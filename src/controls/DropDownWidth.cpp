#include "controls/DropDownWidth.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>

void widenOpenListToItems(QComboBox& box)
{
    QAbstractItemView* list = box.view();
    QWidget* popup = list ? list->window() : nullptr;
    if (!popup || popup == box.window() || !popup->isVisible())
        return;
    // Whatever the open list needs beside its items: frames, margins and a
    // scroll bar.
    const int around = popup->width() - list->viewport()->width();
    const int needed = list->sizeHintForColumn(0) + around;
    if (popup->width() >= needed)
        return;
    QRect placed = popup->geometry();
    placed.setWidth(needed);
    if (const QScreen* screen = box.screen()) {
        const QRect area = screen->availableGeometry();
        if (placed.right() > area.right())
            placed.moveRight(area.right());
        if (placed.left() < area.left())
            placed.moveLeft(area.left());
    }
    popup->setGeometry(placed);
}
