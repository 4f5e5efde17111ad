/*
 * Declares a line edit's composition and the state that remember() keeps for restore() to put
 * back.
 */
#pragma once

#include "controls/InputComposition.h"

#include <QString>

class QLineEdit;

// A composition in a line edit (see InputComposition).
class LineEditComposition : public InputComposition {
public:
    explicit LineEditComposition(QLineEdit& edit);

private:
    void remember() override;
    void restore() override;

    QLineEdit& m_edit;
    QString m_text;
    // -1 when nothing was selected.
    int m_selectionStart = -1;
    int m_selectionLength = 0;
    int m_cursor = 0;
};
