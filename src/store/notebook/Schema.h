#pragma once

#include <QString>

// The names of the tables and columns of the data file, as the file spells
// them. Several columns share a text ("分组" is a table, the entries' group
// column, the groups' name column and the settings' chosen group); each has
// its own constant here, so that code says which one it means.
namespace store::schema {

// Tables.
inline const QString kEntriesTable = QStringLiteral("墨笺锦匣");
inline const QString kGroupsTable = QStringLiteral("分组");
inline const QString kUsersTable = QStringLiteral("用户表");
inline const QString kSettingsTable = QStringLiteral("初始化");

// Entries: one row per entry.
namespace entries {
inline const QString kGroup = QStringLiteral("分组");  // the fz of the entry's group
inline const QString kMark = QStringLiteral("筛选");   // marked by the last combined search
inline const QString kTitle = QStringLiteral("标题");
inline const QString kText = QStringLiteral("内容");
}  // namespace entries

// Groups: one row per group, in the order the lists show them.
namespace groups {
inline const QString kId = QStringLiteral("fz");
inline const QString kName = QStringLiteral("分组");
}  // namespace groups

// Users: the first row is the user.
namespace users {
inline const QString kName = QStringLiteral("用户");
inline const QString kPassword = QStringLiteral("密码");  // the password's digest
}  // namespace users

// Settings: the first row is the one the program reads and writes.
namespace settings {
inline const QString kLeft = QStringLiteral("Left");
inline const QString kTop = QStringLiteral("Top");
inline const QString kWidth = QStringLiteral("W");
inline const QString kHeight = QStringLiteral("H");
inline const QString kWordWrap = QStringLiteral("自动换行");
inline const QString kStayOnTop = QStringLiteral("最前面");
inline const QString kCharset = QStringLiteral("Charset");
inline const QString kColor = QStringLiteral("Color");
inline const QString kFontHeight = QStringLiteral("Height");
inline const QString kFontName = QStringLiteral("Name");
inline const QString kFontSize = QStringLiteral("Size");
inline const QString kPitch = QStringLiteral("Pitch");
inline const QString kBold = QStringLiteral("fsBold");
inline const QString kItalic = QStringLiteral("fsItalic");
inline const QString kUnderline = QStringLiteral("fsUnderline");
inline const QString kStrikeout = QStringLiteral("fsStrikeout");
inline const QString kSort = QStringLiteral("索引");
inline const QString kRowOffset = QStringLiteral("指针");
inline const QString kGroup = QStringLiteral("分组");  // the fz of the group chosen in the selector
inline const QString kSearchField = QStringLiteral("搜索字段");
inline const QString kSearchText = QStringLiteral("搜索内容");
}  // namespace settings

}  // namespace store::schema
