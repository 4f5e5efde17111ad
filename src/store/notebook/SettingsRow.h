#pragma once

#include "store/notebook/FontSettings.h"

#include <QRect>
#include <QString>

namespace store {

class TableView;

// The settings row, field by field: what the notebook remembers between
// runs. The fields are read from the current row of the settings view, the
// numbers held to what they can mean (another tool may have stored anything
// in 64 bits); an empty settings table reads as zeros and empty texts.
//
// Each store writes its own fields and posts the row at once, which also
// stores what the controls bound to the row hold (the chosen group, the
// search field and the search text); on an empty table the first store adds
// the row. The row remembers a window's own state, and every program writes
// it as it closes: one program's fields go in over another's, and a store
// never fails because another program stored first.
class SettingsRow {
public:
    explicit SettingsRow(TableView& row);

    // The main window's place and outer size.
    QRect windowFrame() const;
    bool wordWrap() const;
    bool stayOnTop() const;
    FontSettings font() const;
    // The entries view's sort text, as it was stored.
    QString sort() const;
    // How many rows past its first the list stood: its row number minus one
    // (-2 when it was empty or a new row was being made).
    int rowOffset() const;

    // What closing stores: the window's frame, and the list's sort text and
    // row number (-1 when there is no current row).
    void storeWindowState(const QRect& frame, const QString& sort, int rowNumber);
    void storeWordWrap(bool on);
    void storeStayOnTop(bool on);
    void storeFont(const FontSettings& font);

private:
    template <typename SetFields>
    void store(SetFields&& setFields);

    TableView& m_row;
};

}  // namespace store
