#pragma once

#include "controls/InputComposition.h"

#include <QString>

class QPlainTextEdit;

// A composition in a multi-line editor (see InputComposition). The editor
// drops the selection a composition begins over at once; giving up puts it
// back where it was and selects it again.
class PlainTextComposition : public InputComposition {
public:
    explicit PlainTextComposition(QPlainTextEdit& editor);

private:
    void remember() override;
    void restore() override;

    QPlainTextEdit& m_editor;
    int m_anchor = 0;
    int m_position = 0;
    QString m_selected;
    int m_characters = 0;  // in the document, before anything was dropped
};
