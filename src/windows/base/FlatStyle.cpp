/*
 * A proxy style that paints buttons, check boxes, line edits, combo boxes and editor frames flat,
 * and hands every other element to the base style. borderColor and drawBorder give all of them the
 * same one-pixel outline, which turns to the highlight colour when an enabled control is hovered
 * or focused. polish turns on hover events so the outline is repainted as the mouse moves.
 * drawComplexControl asks subControlRect for the combo arrow's place, so the two always agree on
 * where the arrow is.
 */
#include "windows/base/FlatStyle.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleOption>

#include <algorithm>

namespace {

QColor borderColor(const QStyleOption* option)
{
    // A disabled control never gets the highlight, even under the mouse.
    const bool hot = (option->state & QStyle::State_Enabled)
                     && (option->state & (QStyle::State_MouseOver | QStyle::State_HasFocus));
    return option->palette.color(hot ? QPalette::Highlight : QPalette::Dark);
}

void drawBorder(QPainter* painter, const QRect& rect, const QColor& color)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(color);
    painter->setBrush(Qt::NoBrush);
    // With a one-pixel pen, drawRect paints one pixel past the right and bottom edges, so the
    // rectangle is shrunk by one to keep the outline inside the control.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

void drawCheckMark(QPainter* painter, const QRect& box, const QColor& color)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // The stroke grows with the box: a 13-pixel box gives 13/7 ≈ 1.86, and any box narrower than
    // 10.5 pixels keeps the floor of 1.5.
    QPen pen(color, qMax(1.5, box.width() / 7.0));
    painter->setPen(pen);
    // The tick keeps margins of 22% at the sides and 25% above and below; a 13×13 box leaves an
    // area of 7.28 by 6.5.
    const QRectF r = QRectF(box).adjusted(box.width() * 0.22, box.height() * 0.25, -box.width() * 0.22,
                                          -box.height() * 0.25);
    // Three points: the middle of the left edge, then the bottom at 38% of the width, then the top
    // right corner.
    const QPointF points[] = {{r.left(), r.center().y()},
                              {r.left() + r.width() * 0.38, r.bottom()},
                              {r.right(), r.top()}};
    painter->drawPolyline(points, 3);
    painter->restore();
}

}  // namespace

FlatStyle::FlatStyle(QObject* owner)
{
    // The owner becomes the parent and so owns the style. Built with no base style, QProxyStyle
    // wraps the application's style.
    setParent(owner);
}

void FlatStyle::applyToControlsOf(QWidget* window)
{
    // Only direct children are styled, so controls inside a group box or another container keep
    // the application's style.
    for (QWidget* control : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control)
            || qobject_cast<QComboBox*>(control) || qobject_cast<QPlainTextEdit*>(control))
            control->setStyle(this);
    }
}

void FlatStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // The border follows the mouse.
    widget->setAttribute(Qt::WA_Hover, true);
}

void FlatStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    const QPalette& palette = option->palette;
    switch (element) {
    case PE_PanelButtonCommand: {
        // State_On covers a checked toggle button, so it is drawn pressed as well.
        const bool down = option->state & (State_Sunken | State_On);
        const QColor face = palette.color(QPalette::Button);
        painter->fillRect(option->rect, down ? face.darker(112) : face);
        drawBorder(painter, option->rect, borderColor(option));
        return;
    }
    // Drawing nothing here leaves only the panel and its border, with no default-button frame or
    // bevel.
    case PE_FrameDefaultButton:
    case PE_FrameButtonBevel:
        return;
    case PE_IndicatorCheckBox: {
        const QRect box = option->rect;
        painter->fillRect(box, palette.color((option->state & State_Enabled) ? QPalette::Base : QPalette::Button));
        // A partly checked box shows a grey square inset by 3 pixels instead of a tick. The border
        // is drawn last, so neither mark covers it.
        if (option->state & State_NoChange)
            painter->fillRect(box.adjusted(3, 3, -3, -3), palette.color(QPalette::Mid));
        else if (option->state & State_On)
            drawCheckMark(painter, box, palette.color(QPalette::Text));
        drawBorder(painter, box, borderColor(option));
        return;
    }
    case PE_PanelLineEdit: {
        painter->fillRect(option->rect, palette.color(QPalette::Base));
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        // A line edit without a frame has lineWidth 0 and gets only its background.
        if (frame && frame->lineWidth > 0)
            drawBorder(painter, option->rect, borderColor(option));
        return;
    }
    case PE_FrameLineEdit:
        drawBorder(painter, option->rect, borderColor(option));
        return;
    case PE_Frame: {
        // The editor's frame: one line of border, the rest of its width in
        // the colour of the text area.
        const int width = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
        if (width <= 0)
            return;
        painter->save();
        // The clip limits the fill to a ring the frame's width wide, so the editor's content
        // inside is not painted over. restore drops the clip before the border is drawn.
        QRegion rest(option->rect);
        rest -= option->rect.adjusted(width, width, -width, -width);
        painter->setClipRegion(rest);
        painter->fillRect(option->rect, palette.color(QPalette::Base));
        painter->restore();
        drawBorder(painter, option->rect, borderColor(option));
        return;
    }
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void FlatStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                   const QWidget* widget) const
{
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    // Anything other than a combo box with a combo option is drawn by the base style.
    if (control != CC_ComboBox || !combo) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QPalette& palette = option->palette;
    painter->fillRect(option->rect, palette.color((option->state & State_Enabled) ? QPalette::Base : QPalette::Button));
    const QColor border = borderColor(option);
    if (combo->subControls & SC_ComboBoxArrow) {
        // The face is clipped to the inside of the border, so it never covers the outline.
        const QRect arrow = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget)
                                .intersected(option->rect.adjusted(1, 1, -1, -1));
        // The face is drawn pressed only while the arrow is the active part and the control is
        // sunken.
        const bool down = combo->activeSubControls & SC_ComboBoxArrow && option->state & State_Sunken;
        const QColor face = palette.color(QPalette::Button);
        painter->fillRect(arrow, down ? face.darker(112) : face);
        painter->save();
        painter->setPen(border);
        // A one-pixel separator in the border's colour runs just left of the arrow's face.
        painter->drawLine(arrow.topLeft() - QPoint(1, 0), arrow.bottomLeft() - QPoint(1, 0));
        painter->restore();
        QStyleOption indicator = *option;
        // The down arrow goes 2 pixels inside the face and is drawn through proxy(), so a style
        // wrapping this one can still change it.
        indicator.rect = arrow.adjusted(2, 2, -2, -2);
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &indicator, painter, widget);
    }
    if (combo->frame)
        drawBorder(painter, option->rect, border);
}

QRect FlatStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                const QWidget* widget) const
{
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    // Editable combo boxes keep the base style's layout.
    if (control != CC_ComboBox || !combo || combo->editable)
        return QProxyStyle::subControlRect(control, option, part, widget);
    // Inside the one-pixel border: the text, then the arrow at the far end.
    const QRect inside = option->rect.adjusted(1, 1, -1, -1);
    // The arrow takes at most half of the inside. A 47-pixel box has 45 pixels inside and gets a
    // 13-pixel arrow; a 20-pixel box has 18 inside and gets 9.
    const int arrow = std::min(kComboArrowWidth, inside.width() / 2);
    switch (part) {
    case SC_ComboBoxArrow:
        // For the 47-pixel box at x 0, the inside runs from 1 to 45, so the arrow covers 33–45 and
        // the edit field 2–31 (30 pixels), with the separator at 32. visualRect mirrors both parts
        // for right-to-left layouts.
        return visualRect(option->direction, option->rect,
                          QRect(inside.right() - arrow + 1, inside.top(), arrow, inside.height()));
    case SC_ComboBoxEditField:
        return visualRect(option->direction, option->rect,
                          QRect(inside.left() + 1, inside.top(), inside.width() - arrow - 2, inside.height()));
    default:
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
}
