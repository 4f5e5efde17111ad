#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// A message box as the user saw it.
struct ShownMessage {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    int buttonCount = 0;
    bool modal = false;
};

// While it lives, every message box that becomes the active modal window is
// recorded and answered with OK, as a user would. `onShown` runs first, while
// the box is still open, to look at the state of things at that moment.
class MessageAnswerer : public QObject {
    Q_OBJECT
public:
    explicit MessageAnswerer(std::function<void(const ShownMessage&)> onShown = {});

    const QList<ShownMessage>& messages() const { return m_messages; }
    QStringList texts() const;
    void clear() { m_messages.clear(); }

private:
    void poll();

    std::function<void(const ShownMessage&)> m_onShown;
    QList<ShownMessage> m_messages;
    QPointer<QMessageBox> m_lastAnswered;
    QTimer m_timer;
};
