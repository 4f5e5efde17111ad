#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

// Lets files from a file manager be dropped onto a widget (for a list, onto
// its viewport): local files only, and only while `accepts` says yes; a drag
// that would be refused shows as refused. A drop hands the files' paths, in
// the order dragged, to `dropped`, through the error boundary.
class FileDrop : public QObject {
    Q_OBJECT
public:
    FileDrop(QWidget* target, std::function<bool()> accepts, std::function<void(const QStringList&)> dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> m_accepts;
    std::function<void(const QStringList&)> m_dropped;
};
