#pragma once

#include "controls/FieldBinding.h"
#include "controls/PlainTextComposition.h"

#include <QPlainTextEdit>

class SearchHighlighter;

// A multi-line editor bound to a text column. Typing puts the view into edit
// state; the text goes into the row when the view posts or the editor loses
// the focus. Text composed with an input method counts as typed once it is
// committed; a composition that is given up leaves the text as it was. Tab
// is typed into the text; Ctrl+Tab and Ctrl+Shift+Tab go to the next and
// previous control. Escape gives up the view's pending change of the row.
// A text the memory left cannot hold is not shown (see EditorRoom.h): the
// user is told, and the editor takes no typing until another text is shown.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

    void setDataSource(store::DataSource* source) { m_binding.setDataSource(source); }
    void setDataField(const QString& field) { m_binding.setField(field); }
    FieldBinding& binding() { return m_binding; }
    // The occurrences of a search text in the shown text; the first one is
    // brought into view whenever another row's text is shown.
    SearchHighlighter& searchHighlighter() { return *m_highlighter; }
    // True while the row's text is not shown for want of memory.
    bool isTextWithheld() const { return m_withheld; }

signals:
    void doubleClicked();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showValue(const QString& text);
    // The text as the row takes it.
    QString collectText();
    void withhold(bool withheld);

    FieldBinding m_binding;
    bool m_showing = false;
    // The row's text was too large for the memory left: the editor shows a
    // notice instead, and takes no typing until another text is shown.
    bool m_withheld = false;
    // The text last shown or taken into the row, and whether the editor's
    // text may have changed since (typing, a composition).
    QString m_shownText;
    bool m_touched = false;
    static inline const QString kWithheldNotice = QStringLiteral("（内存不足，无法显示这条记录的内容）");
    PlainTextComposition m_composition{*this};
    SearchHighlighter* m_highlighter;
};
