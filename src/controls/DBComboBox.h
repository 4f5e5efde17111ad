#pragma once

#include "controls/FieldBinding.h"

#include <QComboBox>

// A drop-down list bound to a text column; only its items can be chosen,
// nothing typed. It shows the item whose text is the column's value of the
// current row, or nothing when no item has that text. A choice puts the view
// into edit state and stays pending until the view posts or the box loses the
// focus.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);

    void setDataSource(store::DataSource* source) { m_binding.setDataSource(source); }
    void setDataField(const QString& field) { m_binding.setField(field); }
    FieldBinding& binding() { return m_binding; }

    // The current text; empty when the stored value is none of the items and
    // the user chose none.
    QString text() const;

    // The open list is at least as wide as its longest item.
    void showPopup() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue(const QString& value);
    void itemsChanged();

    FieldBinding m_binding;
};
