#pragma once

#include <QTranslator>

// The toolkit's own texts (buttons of message boxes, the font dialog) in
// Simplified Chinese like the rest of the interface. Font style names are
// left as the font files name them: the font dialog finds a font by its style
// name, and a translated "Bold" would find nothing.
class ToolkitTexts : public QTranslator {
public:
    // Loads the toolkit's Chinese texts when they are installed.
    bool load();

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;
    bool isEmpty() const override { return m_toolkit.isEmpty(); }

private:
    QTranslator m_toolkit;
};
