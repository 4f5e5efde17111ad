/*
 * Builds the benchmark notebook once. A fixed-seed xorshift generator picks words from Chinese and
 * Latin tables, the clause helpers join them into entry texts of about 2 KB and short titles, and
 * fill inserts them in one transaction. ensureNotebook writes into a .part file that takes the
 * final name only after the commit, and it reuses any file already at the path. fill starts a new
 * generator each time and draws the same sequence for each entry, so the first N entries of any
 * notebook match.
 */
#include "BenchNotebook.h"

#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/notebook/NotebookKey.h"
#include "store/files/DataFileCreation.h"
#include "store/notebook/Schema.h"
#include "store/engine/Sqlite.h"
#include "store/engine/Transaction.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace bench {

namespace {

// A small fixed-seed generator, so that every run measures the same notebook.
class Random {
public:
    // Xorshift step: three shift-and-xor mixes of the state. A zero state would stay zero, so the
    // nonzero start value is needed.
    std::uint64_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return m_state;
    }
    // Gives a value in 0..n-1 by remainder, so n must be positive; below(6) gives 0 to 5.
    int below(int n) { return int(next() % std::uint64_t(n)); }

private:
    std::uint64_t m_state = 0x9E3779B97F4A7C15ull;
};

// None of these holds, or joins into, a search word.
constexpr std::array kHan{
    "我们", "今天", "学习", "工作", "时间", "问题", "方法", "系统", "数据", "文件", "记录", "笔记", "朋友", "城市",
    "天气", "早上", "晚上", "吃饭", "电话", "会议", "项目", "计划", "完成", "开始", "结束", "重要", "注意", "检查",
    "修改", "保存", "打开", "关闭", "分组", "标题", "内容", "搜索", "设置", "窗口", "字体", "颜色", "大小", "位置",
    "中国", "北京", "上海", "春天", "夏天", "秋天", "冬天", "山水", "花园", "图书", "音乐", "电影", "历史", "文化",
    "经济", "科学", "技术", "网络", "程序", "代码", "测试", "发布", "版本", "用户", "密码", "安全", "备份", "恢复"};
constexpr std::array kLatin{
    "the",     "quick",  "brown",   "fox",    "jumps",   "over",    "lazy",   "dog",    "Qt",      "widget",
    "data",    "file",   "record",  "meeting", "project", "plan",   "release", "version", "user",   "password",
    "backup",  "restore", "search", "filter", "sort",    "title",   "text",   "window",  "font",    "colour",
    "Monday",  "Friday", "London",  "Paris",  "summer",  "winter",  "coffee", "tea",     "market",  "report",
    "draft",   "review", "update",  "remote", "server",  "client",  "cache",  "index",   "query",   "commit",
    "branch",  "merge",  "build",   "test",   "debug",   "trace",   "Linux",  "Debian",  "SQLite",  "cipher"};
constexpr std::array kHanStops{"，", "。", "；", "！"};

void appendHanClause(std::string& out, Random& random)
{
    // Three to eight words, from 3 plus below(6).
    for (int n = 3 + random.below(6); n > 0; --n)
        out += kHan[std::size_t(random.below(int(kHan.size())))];
    out += kHanStops[std::size_t(random.below(int(kHanStops.size())))];
}

void appendLatinClause(std::string& out, Random& random)
{
    for (int n = 3 + random.below(6); n > 0; --n) {
        out += kLatin[std::size_t(random.below(int(kLatin.size())))];
        out += ' ';
    }
    // The loop writes at least three words, so the last character is always a word's trailing
    // space, which becomes the full stop.
    out.back() = '.';
    out += ' ';
}

// About 2 KB: clauses of Chinese and of Latin words, now and then a new line.
std::string entryText(Random& random, bool withLatinWord, bool withChineseWord)
{
    std::string text;
    // The target is 1700 to 2399 bytes. The loop stops on the first clause that reaches it, so a
    // text runs up to one clause past the target.
    const std::size_t target = 1700 + std::size_t(random.below(700));
    // Both points lie below the target, and the loop ends only once the size reaches the target,
    // so each requested word is written exactly once.
    const std::size_t latinAt = std::size_t(random.below(int(target))), hanAt = std::size_t(random.below(int(target)));
    bool latinDone = !withLatinWord, hanDone = !withChineseWord;
    while (text.size() < target) {
        // About six clauses in ten are Chinese.
        if (random.below(10) < 6)
            appendHanClause(text, random);
        else
            appendLatinClause(text, random);
        if (random.below(8) == 0)
            text += '\n';
        if (!latinDone && text.size() >= latinAt) {
            // Spaces on both sides keep the Latin word apart from its neighbours.
            text += ' ';
            text += kLatinWord;
            text += ' ';
            latinDone = true;
        }
        if (!hanDone && text.size() >= hanAt) {
            text += kChineseWord;
            hanDone = true;
        }
    }
    return text;
}

std::string entryTitle(Random& random)
{
    std::string title;
    // One title in four starts with a Latin word; one to three Chinese words follow.
    if (random.below(4) == 0) {
        title = kLatin[std::size_t(random.below(int(kLatin.size())))];
        title += ' ';
    }
    for (int n = 1 + random.below(3); n > 0; --n)
        title += kHan[std::size_t(random.below(int(kHan.size())))];
    return title;
}

void fill(const QString& path, int count)
{
    store::NotebookConnection connection;
    connection.setConnectionText(store::connectionTextFor(path));
    connection.connect();
    Random random;
    // All inserts share one transaction, committed at the end. The statement is prepared once and
    // reset after each step so that it can run again.
    store::Transaction transaction(connection);
    using store::sqlite::quoted;
    namespace entries = store::schema::entries;
    store::sqlite::Statement insert(connection.handle(),
                                    QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?1, 0, ?2, ?3)")
                                        .arg(quoted(store::schema::kEntriesTable), quoted(entries::kGroup),
                                             quoted(entries::kMark), quoted(entries::kTitle), quoted(entries::kText)));
    for (int i = 0; i < count; ++i) {
        // Each search word lands in about one entry in a hundred, drawn independently, so an entry
        // can hold both.
        const bool latin = random.below(100) == 0, han = random.below(100) == 0;
        const std::string title = entryTitle(random);
        const std::string text = entryText(random, latin, han);
        // Groups run from 1 to kGroups, which is 1 to 20. The mark column is fixed at 0 in the
        // SQL.
        insert.bind(1, store::Value(1 + random.below(kGroups)));
        insert.bind(2, store::Value::fromUtf8(title.data(), title.size()));
        insert.bind(3, store::Value::fromUtf8(text.data(), text.size()));
        insert.step();
        insert.reset();
    }
    transaction.commit();
}

}  // namespace

void ensureNotebook(const QString& path, int entries)
{
    // An existing file is reused as it is, without checking its entry count.
    if (QFileInfo::exists(path)) {
        std::printf("notebook: %s (reused)\n", qPrintable(path));
        return;
    }
    std::printf("notebook: generating %d entries into %s ...\n", entries, qPrintable(path));
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();

    const QString partial = path + QStringLiteral(".part");
    // Drops a .part file left by an interrupted run, so filling starts from a new data file.
    QFile::remove(partial);
    store::createDataFile(partial);
    fill(partial, entries);
    // The rename happens only after fill has committed, so the final path never holds a partial
    // notebook.
    if (!QFile::rename(partial, path))
        throw std::runtime_error("cannot rename the generated notebook into place");
    std::printf("notebook: done in %.1f s, %.1f MB\n", double(timer.elapsed()) / 1000.0,
                double(QFileInfo(path).size()) / 1e6);
}

}  // namespace bench
