#pragma once

#include <QObject>

// Keeps every window of the program above the windows of other programs, or
// lets them return to the ordinary order. The hint goes onto the platform
// window of each top-level widget, so that nothing is hidden, re-created or
// moved; windows opened later get it as they are shown.
class StayOnTop : public QObject {
    Q_OBJECT
public:
    explicit StayOnTop(QObject* parent = nullptr);
    ~StayOnTop() override;

    void setOn(bool on);
    bool isOn() const { return m_on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_on = false;
};
