#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace store {

// A program's mark that it is using a data file: an advisory lock (flock) on
// a descriptor of its own on the file. Every program holds the mark shared
// while it is connected; a compaction, which replaces the file, holds it
// exclusively, so it runs only while no other program has the file open.
//
// flock locks belong to the open descriptor, not to the process, and never
// touch the record locks with which SQLite guards its transactions. Those
// record locks, however, belong to the process, and closing any descriptor
// of the file drops all of them: a mark is released only while no
// connection of this process is inside a transaction on the file (a
// connection is closed first, then its mark is released).
//
// Within one process two marks are two descriptors: an exclusive mark is
// refused while the same process still holds a shared one, so a program
// gives up its own mark (disconnects) before it compacts.
class UseMark {
public:
    UseMark() = default;
    ~UseMark();
    UseMark(UseMark&& other) noexcept;
    UseMark& operator=(UseMark&& other) noexcept;
    UseMark(const UseMark&) = delete;
    UseMark& operator=(const UseMark&) = delete;

    // How long a program that opens the file waits while a compaction holds
    // it: a compaction of 100,000 entries takes a few seconds.
    static constexpr std::chrono::milliseconds kCompactionWait{30000};

    // The shared mark on the file `path` names (following symbolic links).
    // Waits up to `wait` while another program holds the mark exclusively;
    // then throws DataError. Once it has the mark it makes sure that `path`
    // still names the file it marked (a compaction renames a new file over
    // it), and marks the new file otherwise. On a file system without these
    // locks the mark is not held, and the program works unmarked.
    static UseMark shared(const QString& path, std::chrono::milliseconds wait = kCompactionWait);

    // The exclusive mark, without waiting; none while any other descriptor,
    // of this program or another, holds a mark on the file. Throws DataError
    // on a file system without these locks.
    static std::optional<UseMark> exclusive(const QString& path);

    bool isHeld() const { return m_fd >= 0; }
    void release();

private:
    explicit UseMark(int fd) : m_fd(fd) {}
    static std::optional<UseMark> take(const QString& path, int operation, std::chrono::milliseconds wait);

    int m_fd = -1;
};

}  // namespace store
