// The floor of opening a notebook: what the engine itself costs to give every
// cell of the entries once, in a process of its own. The data file is opened
// as the program opens it (the same key, the same key derivation, the same
// cipher settings), every row of the entries is stepped through and the bytes
// of each text are touched; nothing is kept.
//   mjjx-raw-read <data file>
// With MJJX_START_TRACE set it tells, as the program does, when the file was
// open ("connected") and when every cell was read ("read").

#include "../EveryCell.h"

#include "store/notebook/NotebookKey.h"
#include "store/engine/Sqlite.h"
#include "store/engine/StartTrace.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <exception>

namespace {

// Its peak resident memory (VmHWM), for the benchmark, which cannot read it
// once the process has ended.
void tellPeakMemory()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return;
    char line[256];
    long long kilobytes = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmHWM: %lld kB", &kilobytes) == 1)
            std::fprintf(stderr, "mjjx-peak-kB %lld\n", kilobytes);
    }
    std::fclose(status);
}

}  // namespace

int main(int argc, char** argv)
{
    store::starttrace::mark("main");
    if (argc != 2) {
        std::fprintf(stderr, "usage: mjjx-raw-read <data file>\n");
        return 2;
    }
    try {
        sqlite3* db = store::sqlite::openKeyed(QString::fromLocal8Bit(argv[1]), store::dataPassword(), false, true);
        store::starttrace::mark("connected");
        std::uint64_t sink = 0;
        const int rows = bench::readEveryCell(db, sink);
        store::starttrace::mark("read");
        sqlite3_close(db);
        tellPeakMemory();
        std::printf("%d rows (%llu)\n", rows, static_cast<unsigned long long>(sink));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mjjx-raw-read: %s\n", e.what());
        return 1;
    }
    return 0;
}
