#pragma once

#include "store/views/DataSource.h"

#include <QString>

#include <functional>

namespace store {
class TableView;
}

// Ties the text of one control to one column of a data source's view: the
// control shows the column of the current row and follows every move and
// change; what the user types puts the view into edit state and stays pending
// in the control until the view collects it (before a post) or the control
// loses the focus.
class FieldBinding : public store::DataLink {
public:
    // `text` reads the control's text; `show` puts a value into the control
    // (it should leave the control alone when the text is already the same).
    FieldBinding(std::function<QString()> text, std::function<void(const QString&)> show);
    // Runs when the value to show cannot be had (memory ran out while the
    // column's text was made): the control must then show nothing that
    // typing could store over the row's value. The error goes on.
    void setUnavailable(std::function<void()> unavailable) { m_unavailable = std::move(unavailable); }

    void setField(const QString& field);
    const QString& field() const { return m_field; }

    // The user changed the control's text: starts an edit of the row (an
    // insert on an empty view) and keeps the text pending. When the view
    // refuses that new row, the control shows the stored value again.
    void userEdited();
    bool isPending() const { return m_pending; }
    // Shows the stored value again and forgets what was typed.
    void reset();
    // The value the control should show: the column of the current row.
    QString fieldText() const;
    bool isBound() const;

    void updateRecord() override;
    void viewChanged(store::ViewEvent event, const QString& column) override;

private:
    void refresh();

    std::function<QString()> m_text;
    std::function<void(const QString&)> m_show;
    std::function<void()> m_unavailable;
    QString m_field;
    bool m_pending = false;
    bool m_writing = false;
};
