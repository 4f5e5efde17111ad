#pragma once

#include "SimulatedDisk.h"

#include <sqlite3.h>

#include <random>

// A VFS over the process's default one (SQLite's unix VFS) that stands in
// for a disk losing its power. While it is armed, every write, truncation and
// sync of a database or journal file, and every deletion, is counted and told
// to a SimulatedDisk. The real flushes are left out, armed or not: the disk
// model decides what is durable.
//
// The power goes off during the change numbered `cutAt`, or at cutNow(). The
// change under way is half made and fails: a write or a truncation reaches
// the cache (the cut decides what of it reaches the disk), a deletion is made
// without its folder flush, a sync makes nothing durable. From then on every
// read, write, sync, deletion and open through this VFS fails with an I/O
// error, so that nothing more reaches the files. Once the doomed connections
// are closed, restorePower() writes to the real files what the disk holds
// after the cut.
//
// Disarmed, it passes everything else through unchanged. It offers no
// shared memory and no memory-mapped reads (the store uses neither).
class PowerCutVfs {
public:
    // Registers itself as the default VFS; the one before is the default
    // again when it is destroyed. One at a time.
    PowerCutVfs();
    ~PowerCutVfs();
    PowerCutVfs(const PowerCutVfs&) = delete;
    PowerCutVfs& operator=(const PowerCutVfs&) = delete;

    // Starts watching; 0 leaves the cut to cutNow().
    void arm(int cutAt = 0);
    void cutNow() { m_cut = true; }
    bool isCut() const { return m_cut; }
    // Writes, truncations, syncs and deletions since arm(), the one under way at the cut included.
    int changes() const { return m_changes; }

    // Cuts the power if that has not happened, applies the cut to the real
    // files and disarms.
    SimulatedDisk::CutReport restorePower(SimulatedDisk::Loss loss, std::mt19937_64& rng);

private:
    // The VFS and file functions SQLite calls (in the .cpp).
    struct Hooks;
    friend struct Hooks;

    // Counts a change; false when the power is already off. The power goes
    // off during the change numbered m_cutAt: it is made half, then fails.
    bool change();

    sqlite3_vfs m_vfs{};
    sqlite3_vfs* m_real = nullptr;
    SimulatedDisk m_disk;
    bool m_armed = false;
    bool m_cut = false;
    int m_cutAt = 0;
    int m_changes = 0;
};
