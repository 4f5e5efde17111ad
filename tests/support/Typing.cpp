/*
 * Sends text as pairs of key press and release, one pair per character, each to the widget that
 * has the focus at that moment.
 */
#include "support/Typing.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace testsupport {

void typeText(QWidget* target, const QString& text)
{
    if (!target->hasFocus() && !target->isAncestorOf(QApplication::focusWidget()))
        target->setFocus();
    for (const QChar c : text) {
        QWidget* receiver = QApplication::focusWidget() ? QApplication::focusWidget() : target;
        Qt::Key key = Qt::Key_unknown;
        // Only ASCII letters and digits get a key code, which is their upper-case character. Every
        // other character is sent as Key_unknown, carrying its text.
        if (c.isLetterOrNumber() && c.unicode() < 0x80)
            key = Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, receiver, key, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, receiver, key, QString(c), Qt::NoModifier);
    }
}

}  // namespace testsupport
