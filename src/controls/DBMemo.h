#pragma once

#include "controls/FieldBinding.h"

#include <QPlainTextEdit>

// A multi-line editor bound to a text column. Typing puts the view into edit
// state; the text goes into the row when the view posts or the editor loses
// the focus.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);

    void setDataSource(store::DataSource* source) { m_binding.setDataSource(source); }
    void setDataField(const QString& field) { m_binding.setField(field); }
    FieldBinding& binding() { return m_binding; }

signals:
    void doubleClicked();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void showValue(const QString& text);

    FieldBinding m_binding;
    bool m_showing = false;
};
