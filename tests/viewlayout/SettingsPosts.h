#pragma once

#include "support/TestNotebook.h"

// Counts, in the file itself, every write of the settings row: a post that
// writes back the values the row already has leaves no other trace.
inline void countSettingsPosts(TestNotebook& notebook)
{
    notebook.exec(QStringLiteral("CREATE TABLE settings_posts (n INTEGER)"));
    notebook.exec(QStringLiteral("INSERT INTO settings_posts VALUES (0)"));
    notebook.exec(QStringLiteral("CREATE TRIGGER settings_updated AFTER UPDATE ON 初始化 "
                                 "BEGIN UPDATE settings_posts SET n = n + 1; END"));
    notebook.exec(QStringLiteral("CREATE TRIGGER settings_inserted AFTER INSERT ON 初始化 "
                                 "BEGIN UPDATE settings_posts SET n = n + 1; END"));
}

inline int settingsPosts(TestNotebook& notebook)
{
    return int(notebook.scalar(QStringLiteral("SELECT n FROM settings_posts")).toInteger());
}
