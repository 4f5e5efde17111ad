#include "controls/DBMemo.h"

#include "controls/BusyCursor.h"
#include "controls/EditorRoom.h"
#include "controls/ErrorBoundary.h"
#include "controls/LeavingKeys.h"
#include "controls/SearchHighlighter.h"
#include "store/views/TableView.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

#include <optional>

namespace {

// About a second of laying out for the editor, with long lines.
constexpr qsizetype kBusyLength = 512 * 1024;

}  // namespace

DBMemo::DBMemo(QWidget* parent)
    : QPlainTextEdit(parent),
      m_binding([this] { return collectText(); }, [this](const QString& text) { showValue(text); }),
      m_highlighter(new SearchHighlighter(this))
{
    // The row's text could not even be made: the previous row's must not
    // stay under it, open to typing.
    m_binding.setUnavailable([this] {
        {
            const QScopedValueRollback showing(m_showing, true);
            clear();
        }
        m_shownText.clear();
        m_touched = false;
        withhold(true);
    });
    // The selection is shown only while the editor has the focus (select-all
    // from elsewhere selects without showing it).
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Inactive, QPalette::Base));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, colours.color(QPalette::Inactive, QPalette::Text));
    setPalette(colours);

    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_showing)
            m_touched = true;
        // A composition changes the editor's text before it is the user's.
        if (!m_showing && !m_composition.isComposing())
            boundary::run([this] { m_binding.userEdited(); });
    });
}

QString DBMemo::collectText()
{
    m_shownText = toPlainText();
    m_touched = false;
    return m_shownText;
}

void DBMemo::showValue(const QString& text)
{
    // What was being composed belongs to what the editor showed until now.
    m_composition.end(InputComposition::Ending::Drop);
    // The text of a large document is not made again only to be compared.
    if (!m_withheld && text == (m_touched ? toPlainText() : m_shownText))
        return;
    const bool room = editorHasRoomFor(text.size());
    {
        const QScopedValueRollback showing(m_showing, true);
        // The editor lays a text of this size out for well over a second.
        std::optional<BusyCursor> busy;
        if (room && text.size() >= kBusyLength)
            busy.emplace();
        setPlainText(room ? text : QString());
    }
    m_shownText = room ? text : QString();
    m_touched = false;
    withhold(!room);
    if (m_withheld) {
        // Told once the operation that showed the row is over.
        const QString message = QStringLiteral("内存不足：这条记录的内容有 %1 个字符，无法在编辑器里显示。"
                                               "记录没有改动；关闭其他程序、腾出内存后再打开它")
                                    .arg(text.size());
        QMetaObject::invokeMethod(this, [message] { boundary::report(message); }, Qt::QueuedConnection);
        return;
    }
    m_highlighter->revealFirst();
}

void DBMemo::withhold(bool withheld)
{
    if (withheld == m_withheld)
        return;
    // Nothing can be typed over a text that is not shown: what is stored
    // stays as it is.
    m_withheld = withheld;
    setReadOnly(withheld);
    setPlaceholderText(withheld ? kWithheldNotice : QString());
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    m_composition.giveUp();
    boundary::run([this] { m_binding.updateRecord(); });
}

void DBMemo::keyPressEvent(QKeyEvent* event)
{
    m_composition.keyReached(*event);
    // Tab is typed into the text; Ctrl+Tab leads on.
    if (const std::optional<bool> forward = leavingKey(*event)) {
        QAbstractScrollArea::focusNextPrevChild(*forward);
        return;
    }
    // Escape gives up the unsaved change of the row, as it does in the list.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_binding.view()
        && m_binding.view()->isEditing()) {
        boundary::run([this] { m_binding.view()->cancel(); });
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::inputMethodEvent(QInputMethodEvent* event)
{
    m_composition.process(event, [this](QInputMethodEvent* handled) { QPlainTextEdit::inputMethodEvent(handled); });
}

void DBMemo::mouseDoubleClickEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    boundary::run([this] { emit doubleClicked(); });
}
