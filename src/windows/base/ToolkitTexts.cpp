/*
 * Wraps the toolkit's own Chinese translation file and passes its texts through, except for one
 * context.
 */
#include "windows/base/ToolkitTexts.h"

#include <QLibraryInfo>
#include <QLocale>

bool ToolkitTexts::load()
{
    // Looks for qtbase_zh_CN in the toolkit's translations directory and returns false when it is
    // not installed.
    return m_toolkit.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QString ToolkitTexts::translate(const char* context, const char* sourceText, const char* disambiguation,
                                int n) const
{
    // An empty result means no translation, so font style names stay as the font files give them.
    if (qstrcmp(context, "QFontDatabase") == 0)
        return {};
    return m_toolkit.translate(context, sourceText, disambiguation, n);
}
