#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <initializer_list>

class QLabel;
class QLineEdit;
class QPushButton;

// How every window makes its controls: each gets its object name, which is
// the name the window's code and its tests know it by, and its designed place
// in the window.
namespace named {

template <typename Widget>
Widget* placed(Widget* widget, const char* name, const QRect& place)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(place);
    return widget;
}

template <typename Widget>
Widget* placed(Widget* widget, const char* name, const QRect& place, const QFont& font)
{
    placed(widget, name, place);
    widget->setFont(font);
    return widget;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& place);
QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& place);
QLineEdit* lineEdit(QWidget* parent, const char* name, const QRect& place);

// A button of a window's command row, in 宋体 of 12 pixels. Enter never
// clicks it, and a click leaves the focus where it is, so that the command
// acts on what is being typed there (a rename goes with its group when it
// moves; a new row still pending in a grid is what "删除" drops).
QPushButton* commandButton(QWidget* parent, const char* name, const QString& text, const QRect& place);

// The Tab key visits the controls in this order.
void setTabOrder(std::initializer_list<QWidget*> controls);

}  // namespace named
