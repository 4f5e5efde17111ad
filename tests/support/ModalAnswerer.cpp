/*
 * Answerers register on a process-wide stack, and only the innermost one acts on its polls. Each
 * poll closes windows left open too long after their answer, then answers a new visible modal
 * window. A message box is recorded and passed to onMessage before it is answered. The oldest
 * expected answer runs first; if none is queued, a box gets m_button or Escape, and any other
 * window fails the test and is closed. Expectations still unmet when waiting gives up fail at the
 * place they were made.
 */
#include "support/ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace testsupport {

namespace {

constexpr int kPollMs = 5;

// The answerers alive, innermost last.
std::vector<const ModalAnswerer*>& liveAnswerers()
{
    static std::vector<const ModalAnswerer*> answerers;
    return answerers;
}

void fail(const QString& why, const std::source_location& where)
{
    // The failure is reported at the given source location, either an expect call or the
    // answerer's construction.
    QTest::qFail(qPrintable(why), where.file_name(), int(where.line()));
}

void closeWindow(QWidget* window)
{
    if (auto* dialog = qobject_cast<QDialog*>(window))
        dialog->reject();
    else
        window->close();
}

}  // namespace

ModalAnswerer::ModalAnswerer(std::function<void(const ShownMessage&)> onMessage, int limitMs,
                             std::source_location made)
    : m_onMessage(std::move(onMessage)), m_limitMs(limitMs), m_made(made)
{
    liveAnswerers().push_back(this);
    // Every poll starts the next one before it answers: an answer may open a
    // window of its own and wait for it in a nested event loop.
    QTimer::singleShot(0, this, &ModalAnswerer::poll);
}

ModalAnswerer::~ModalAnswerer()
{
    // Waiting is skipped once the test has failed, so an already-failed test is not held up for
    // m_limitMs.
    if (!m_expected.empty() && !QTest::currentTestFailed())
        waitUntilAnswered();
    auto& live = liveAnswerers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void ModalAnswerer::expect(Answer answer, std::source_location where)
{
    m_expected.push_back({std::move(answer), where});
}

bool ModalAnswerer::waitUntilAnswered()
{
    // qWaitFor runs the event loop for up to m_limitMs, which lets poll answer the windows.
    if (QTest::qWaitFor([this] { return m_expected.empty(); }, m_limitMs))
        return true;
    failPending();
    return false;
}

QStringList ModalAnswerer::texts() const
{
    QStringList result;
    for (const ShownMessage& m : m_messages)
        result << m.text;
    return result;
}

QString ModalAnswerer::describe(QWidget* window)
{
    QString text = QStringLiteral("%1 \"%2\" captioned \"%3\"")
                       .arg(QLatin1String(window->metaObject()->className()), window->objectName(),
                            window->windowTitle());
    if (auto* box = qobject_cast<QMessageBox*>(window))
        text += QStringLiteral(" saying \"%1\"").arg(box->text());
    return text;
}

bool ModalAnswerer::isActive() const
{
    // Outer answerers keep polling without acting, and take over again once the inner one is
    // destroyed.
    return !liveAnswerers().empty() && liveAnswerers().back() == this;
}

void ModalAnswerer::poll()
{
    QTimer::singleShot(kPollMs, this, &ModalAnswerer::poll);
    if (!isActive())
        return;
    closeOverdueWindows();
    QWidget* window = QApplication::activeModalWidget();
    if (!window || !window->isVisible())
        return;
    const bool known = std::any_of(m_answered.begin(), m_answered.end(),
                                   [window](const Answered& a) { return a.window == window; });
    if (!known)
        answer(window);
}

void ModalAnswerer::answer(QWidget* window)
{
    // The entry is added as running before the answer runs, so polls inside the answer's own event
    // loop treat the window as known. closeOverdueWindows also skips it while it is running.
    m_answered.push_back({window, true, {}});
    const QPointer<QWidget> guard(window);
    auto* box = qobject_cast<QMessageBox*>(window);
    if (box) {
        ShownMessage shown;
        shown.caption = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.buttons = box->standardButtons();
        shown.buttonCount = int(box->buttons().size());
        shown.modal = box->isModal();
        m_messages << shown;
        if (m_onMessage)
            m_onMessage(shown);
    }
    if (!m_expected.empty()) {
        // The expectation is popped before it runs, so a nested poll cannot reuse it.
        const Expected expected = std::move(m_expected.front());
        m_expected.pop_front();
        expected.answer(window);
    } else if (box) {
        if (QAbstractButton* button = box->button(m_button)) {
            button->click();
        } else {
            // The box's own Escape: its cancelling button, when it has one.
            QTest::keyClick(box, Qt::Key_Escape);
            // The guard catches a box deleted by its Escape; a box that is still visible is
            // rejected.
            if (guard && guard->isVisible())
                box->reject();
        }
    } else {
        reject(window, QStringLiteral("a modal window opened that the test did not expect: %1").arg(describe(window)),
               m_made);
    }
    // The overdue clock for the window starts only once its answer has returned.
    for (Answered& a : m_answered) {
        if (a.window == guard && a.running) {
            a.running = false;
            a.since.start();
        }
    }
}

void ModalAnswerer::closeOverdueWindows()
{
    std::erase_if(m_answered, [](const Answered& a) { return !a.window || (!a.running && !a.window->isVisible()); });
    for (Answered& a : m_answered) {
        // With a 10,000 ms limit, a window still open 10,001 ms after its answer is failed and
        // closed. Restarting since repeats this at most once per limit.
        if (a.running || a.since.elapsed() < m_limitMs)
            continue;
        const QPointer<QWidget> window = a.window;
        a.since.start();
        reject(window, QStringLiteral("still open %1 ms after its answer: %2").arg(m_limitMs).arg(describe(window)),
               m_made);
    }
}

void ModalAnswerer::failPending()
{
    for (const Expected& e : m_expected)
        fail(QStringLiteral("the window expected here did not open within %1 ms").arg(m_limitMs), e.where);
    // Clearing the list keeps the destructor from failing the same expectations again.
    m_expected.clear();
}

void ModalAnswerer::reject(QWidget* window, const QString& why, const std::source_location& where)
{
    fail(why, where);
    if (window)
        closeWindow(window);
}

}  // namespace testsupport
