#pragma once

#include "controls/FieldBinding.h"

#include <QPlainTextEdit>

#include <optional>

class SearchHighlighter;

// A multi-line editor bound to a text column. Typing puts the view into edit
// state; the text goes into the row when the view posts or the editor loses
// the focus. Text composed with an input method counts as typed once it is
// committed; a composition that is given up leaves the text as it was.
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

signals:
    void doubleClicked();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The selection a composition began over: the editor drops it at once,
    // and puts it back when the composition is given up.
    struct Composition {
        int anchor = 0;
        int position = 0;
        QString selected;
        int characters = 0;  // in the document, before anything was dropped
    };

    void showValue(const QString& text);
    void rememberComposition();
    void giveUpComposition();

    FieldBinding m_binding;
    bool m_showing = false;
    std::optional<Composition> m_composition;
    SearchHighlighter* m_highlighter;
};
