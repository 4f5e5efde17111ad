#pragma once

#include "controls/LineEditComposition.h"

#include <QLineEdit>

// The line edit that edits a grid cell. `edited` tells of the user's changes
// only: text composed with an input method counts once it is committed, so a
// composition begun over the cell's selected text and then given up leaves
// the cell as it was.
class DBGridCellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit DBGridCellEditor(QWidget* parent = nullptr);

    // Shows the cell's value; a composition under way is dropped first.
    void showValue(const QString& text);

signals:
    void edited();

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    LineEditComposition m_composition{*this};
};
