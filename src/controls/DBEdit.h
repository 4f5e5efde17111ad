#pragma once

#include "controls/FieldBinding.h"
#include "controls/LineEditComposition.h"

#include <QLineEdit>

// A one-line edit box bound to a text column. Typing puts the view into edit
// state; Escape shows the stored text again. Besides the line edit's own
// signals it reports clicks, double clicks and every key pressed in it. Text
// composed with an input method counts as typed once it is committed.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    void setDataSource(store::DataSource* source) { m_binding.setDataSource(source); }
    void setDataField(const QString& field) { m_binding.setField(field); }
    FieldBinding& binding() { return m_binding; }

signals:
    void clicked();  // a click with the left mouse button
    void doubleClicked();
    // Before the box handles the key.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void showValue(const QString& text);

    FieldBinding m_binding;
    LineEditComposition m_composition{*this};
};
