#pragma once

#include "store/notebook/Schema.h"
#include "support/TestNotebook.h"

// A small notebook: the groups 全部 (0), 工作 (1), 生活 (2) and 学习 (3), with
// entries in 工作 and 生活, one entry of a group that does not exist and one
// without a group. The settings row shows 工作.
inline void fillSmallNotebook(TestNotebook& notebook)
{
    notebook.setGroups({{0, QStringLiteral("全部")},
                        {1, QStringLiteral("工作")},
                        {2, QStringLiteral("生活")},
                        {3, QStringLiteral("学习")}});
    notebook.addEntry(1, QStringLiteral("周报"), QStringLiteral("本周完成了报表"));
    notebook.addEntry(1, QStringLiteral("Alpha计划"), QStringLiteral("第一阶段"));
    notebook.addEntry(1, QStringLiteral("会议记录"), QStringLiteral("周一例会"));
    notebook.addEntry(2, QStringLiteral("菜谱"), QStringLiteral("红烧肉"));
    notebook.addEntry(2, QStringLiteral("旅行"), QStringLiteral("杭州"));
    notebook.addEntry(9, QStringLiteral("孤儿"), QStringLiteral("没有分组"));
    notebook.exec(QStringLiteral("INSERT INTO 墨笺锦匣 (标题) VALUES ('无组')"));
    notebook.setSetting(store::schema::settings::kGroup, 1);
    notebook.setSetting(store::schema::settings::kLeft, 100);
    notebook.setSetting(store::schema::settings::kTop, 80);
    notebook.setSetting(store::schema::settings::kWidth, 878);
    notebook.setSetting(store::schema::settings::kHeight, 612);
}

// The entries 甲, 乙 and 丙, with the texts 一, 二 and 三, in the group 工作
// (1), the only one besides 全部. The settings row shows 工作, and the window
// opens on 乙.
inline void fillThreeEntries(TestNotebook& notebook)
{
    notebook.setGroups({{0, QStringLiteral("全部")}, {1, QStringLiteral("工作")}});
    notebook.addEntry(1, QStringLiteral("甲"), QStringLiteral("一"));
    notebook.addEntry(1, QStringLiteral("乙"), QStringLiteral("二"));
    notebook.addEntry(1, QStringLiteral("丙"), QStringLiteral("三"));
    notebook.setSetting(store::schema::settings::kGroup, 1);
    notebook.setSetting(store::schema::settings::kRowOffset, 1);
}

// The entries as the file holds them, "title:text" by id.
inline QStringList storedTitlesAndTexts(TestNotebook& notebook)
{
    QStringList entries;
    for (const QStringList& row : notebook.rows(QStringLiteral("SELECT 标题, 内容 FROM 墨笺锦匣 ORDER BY id")))
        entries << row.join(QLatin1Char(':'));
    return entries;
}

// The groups as the file holds them, "id:name" in stored order.
inline QStringList storedGroups(TestNotebook& notebook)
{
    QStringList groups;
    for (const QStringList& row : notebook.rows(QStringLiteral("SELECT fz, 分组 FROM 分组 ORDER BY rowid")))
        groups << row.join(QLatin1Char(':'));
    return groups;
}
