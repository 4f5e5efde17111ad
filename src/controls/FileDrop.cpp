/*
 * Lets local files be dragged onto a widget: this filter, owned by and installed on that widget,
 * accepts a drag only while every URL is a local file and `accepts` agrees, and hands a drop's
 * paths to `dropped`.
 */
#include "controls/FileDrop.h"

#include "controls/ErrorBoundary.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        // One URL that is not a local file refuses the whole drag, not just that item.
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

}  // namespace

FileDrop::FileDrop(QWidget* target, std::function<bool()> accepts, std::function<void(const QStringList&)> dropped)
    : QObject(target), m_accepts(std::move(accepts)), m_dropped(std::move(dropped))
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        bool wanted = false;
        // If `accepts` throws, the error is reported and `wanted` stays false, so the drag shows
        // as refused.
        boundary::run([&] { wanted = !localFiles(drag->mimeData()).isEmpty() && m_accepts(); });
        if (wanted)
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = localFiles(drop->mimeData());
        if (files.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        boundary::run([&] { m_dropped(files); });
        return true;
    }
    default: return QObject::eventFilter(watched, event);
    }
}
