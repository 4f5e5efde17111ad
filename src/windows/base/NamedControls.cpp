/*
 * Makes a window's usual controls through placed, which gives each one its object name and place.
 * It also chains a list of controls into a Tab order.
 */
#include "windows/base/NamedControls.h"

#include "windows/base/Fonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace named {

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    return placed(new QPushButton(text, parent), name, place);
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    return placed(new QLabel(text, parent), name, place);
}

QLineEdit* lineEdit(QWidget* parent, const char* name, const QRect& place)
{
    return placed(new QLineEdit(parent), name, place);
}

QPushButton* commandButton(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    QPushButton* command = placed(new QPushButton(text, parent), name, place, fonts::songti(12));
    // With auto-default off, Enter never clicks it. Tab-only focus keeps a mouse click from taking
    // the focus away from the control being typed in.
    command->setAutoDefault(false);
    command->setFocusPolicy(Qt::TabFocus);
    return command;
}

void setTabOrder(std::initializer_list<QWidget*> controls)
{
    // Each control is linked after the one before it: {a, b, c} gives a→b and b→c. A list of one
    // control, or none, sets nothing.
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

}  // namespace named
