-- The delivered data file of 墨笺锦匣: the four tables and their first rows.
-- Every table has an INTEGER PRIMARY KEY of its own: it fixes the stored order
-- of the rows (the group list is shown in that order) and names a row for
-- updates and deletes. In the entries table the short columns come before the
-- title and the text, so that a scan of them never reads a long text.

CREATE TABLE "墨笺锦匣" (
  "id"   INTEGER PRIMARY KEY,
  "分组" INTEGER,
  "筛选" BOOLEAN NOT NULL DEFAULT 0,
  "标题" TEXT,
  "内容" TEXT
);
-- The marking statements of the search look up one group, and clear only the
-- rows that are marked.
CREATE INDEX "墨笺锦匣_分组" ON "墨笺锦匣" ("分组");
CREATE INDEX "墨笺锦匣_筛选" ON "墨笺锦匣" ("筛选") WHERE "筛选" = 1;

CREATE TABLE "分组" (
  "id"   INTEGER PRIMARY KEY,
  "fz"   INTEGER,
  "分组" TEXT
);

CREATE TABLE "用户表" (
  "id"   INTEGER PRIMARY KEY,
  "用户" TEXT,
  "密码" TEXT
);

CREATE TABLE "初始化" (
  "id"          INTEGER PRIMARY KEY,
  "Left"        INTEGER,
  "Top"         INTEGER,
  "W"           INTEGER,
  "H"           INTEGER,
  "自动换行"    BOOLEAN,
  "最前面"      BOOLEAN,
  "Charset"     INTEGER,
  "Color"       INTEGER,
  "Height"      INTEGER,
  "Name"        TEXT,
  "Size"        INTEGER,
  "Pitch"       TEXT,
  "fsBold"      TEXT,
  "fsItalic"    TEXT,
  "fsUnderline" TEXT,
  "fsStrikeout" TEXT,
  "索引"        TEXT,
  "指针"        INTEGER,
  "分组"        INTEGER,
  "搜索字段"    TEXT,
  "搜索内容"    TEXT
);

-- The user "用户" with the digest of the empty password, so that the first
-- start opens the notebook without asking.
INSERT INTO "用户表" ("用户", "密码") VALUES ('用户', '3opkpf7ficoog5mqds5n');

-- "全部" lists every entry; "笔记" is a first group to write in.
INSERT INTO "分组" ("fz", "分组") VALUES (0, '全部');
INSERT INTO "分组" ("fz", "分组") VALUES (1, '笔记');

-- The window as designed: 878 x 612 at 192, 108, word wrap on, the editor's
-- font 宋体 of 14 pixels (11 points), the group "全部", searching in both fields.
INSERT INTO "初始化" ("Left", "Top", "W", "H", "自动换行", "最前面",
                      "Charset", "Color", "Height", "Name", "Size", "Pitch",
                      "fsBold", "fsItalic", "fsUnderline", "fsStrikeout",
                      "索引", "指针", "分组", "搜索字段", "搜索内容")
VALUES (192, 108, 878, 612, 1, 0,
        134, 0, -14, '宋体', 11, 'fpDefault',
        '', '', '', '',
        '', 0, 0, '综合', '');
