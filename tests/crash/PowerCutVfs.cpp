/*
 * Wraps the process's default SQLite VFS so that a test can stop the power at a chosen change and
 * have a SimulatedDisk decide what survives. SQLite gives each open file one block of memory: a
 * PowerCutFile header, then the file of the VFS below, which every file method reaches through
 * real(). Hooks holds the static functions that SQLite calls. Each one finds its PowerCutVfs
 * through pAppData or the header and consults the shared m_armed and m_cut flags. Every write,
 * truncation, sync and deletion first passes through change(), and the disk model is told to watch
 * a file before the real change is made.
 */
#include "PowerCutVfs.h"

#include <QFile>

#include <new>
#include <stdexcept>

// What SQLite allocates for each open file: this header, then the file of
// the VFS below. Only pointers, so that the header is laid out as written.
struct PowerCutFile {
    // Must come first: SQLite hands the hooks a pointer to this member, and they cast it back to
    // the whole header; pMethods stays null until the real open succeeds.
    sqlite3_file base;
    // Reaches the flags, the counter and the disk model from the file methods, which get no VFS
    // pointer.
    PowerCutVfs* owner;
    // Allocated by open and freed by close, or by open itself when the real open fails.
    QString* path;  // data files and journals; null for temporary files
    // Starts one header past this one, inside the szOsFile bytes that the constructor reserves for
    // the VFS below.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

struct PowerCutVfs::Hooks {
    static PowerCutVfs* owner(sqlite3_vfs* vfs) { return static_cast<PowerCutVfs*>(vfs->pAppData); }
    static PowerCutFile* of(sqlite3_file* file) { return reinterpret_cast<PowerCutFile*>(file); }
    // Temporary files have no path and are never watched, so they are neither counted nor told to
    // the model.
    static bool watched(PowerCutFile* f) { return f->owner->m_armed && f->path; }

    // Before a write or a truncation: counts it when the file is watched.
    // False when the power is off.
    static bool mayChange(PowerCutFile* f)
    {
        // An unwatched file is not counted, but it still fails once the power is off.
        if (!watched(f))
            return !f->owner->m_cut;
        if (!f->owner->change())
            return false;
        // The model is told before the real change, so it can note what the file held beforehand.
        f->owner->m_disk.watch(*f->path);
        return true;
    }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        PowerCutVfs* self = owner(vfs);
        // Sets pMethods to null first, so that SQLite does not call close on a file whose open
        // fails.
        auto* f = new (file) PowerCutFile{{nullptr}, self, nullptr};
        // Fails before any path is kept, and an opening is never counted as a change.
        if (self->m_cut)
            return SQLITE_CANTOPEN;
        const bool journal = flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_MASTER_JOURNAL);
        if (name && (journal || (flags & SQLITE_OPEN_MAIN_DB)))
            f->path = new QString(QString::fromUtf8(name));
        // Checked before the real open, because the creating open would otherwise make the file
        // look as if it had always been there.
        const bool existed = f->path && QFile::exists(*f->path);
        if (watched(f))
            self->m_disk.watch(*f->path);

        const int rc = self->m_real->xOpen(self->m_real, name, f->real(), flags, outFlags);
        if (rc != SQLITE_OK) {
            delete f->path;
            f->path = nullptr;
            return rc;
        }
        // A new file is reported so that the model can make it depend on a later folder flush;
        // journals are flagged separately.
        if (watched(f) && !existed)
            self->m_disk.created(*f->path, journal);
        f->base.pMethods = &kMethods;
        return SQLITE_OK;
    }

    static int remove(sqlite3_vfs* vfs, const char* name, int syncFolder)
    {
        PowerCutVfs* self = owner(vfs);
        // Disarmed, the folder flush is still dropped, because syncFolder is passed down as 0.
        if (!self->m_armed)
            return self->m_real->xDelete(self->m_real, name, 0);
        if (!self->change())
            return SQLITE_IOERR_DELETE;
        const QString path = QString::fromUtf8(name);
        // Watched before the real deletion, so the model still sees what the file held.
        self->m_disk.watch(path);
        const int rc = self->m_real->xDelete(self->m_real, name, 0);
        // Cut half way, the file is gone but its folder is not flushed.
        if (rc == SQLITE_OK)
            self->m_disk.removed(path, syncFolder && !self->m_cut);
        // A deletion that set the cut has already removed the file, yet it still reports failure.
        return self->m_cut ? SQLITE_IOERR_DELETE : rc;
    }

    static int access(sqlite3_vfs* vfs, const char* name, int flags, int* result)
    {
        PowerCutVfs* self = owner(vfs);
        // Even an existence check fails after the cut, so the connection sees only a dead disk.
        if (self->m_cut)
            return SQLITE_IOERR_ACCESS;
        return self->m_real->xAccess(self->m_real, name, flags, result);
    }

    static int close(sqlite3_file* file)
    {
        PowerCutFile* f = of(file);
        // Close works after the cut, so that the doomed connections can be closed before
        // restorePower().
        const int rc = f->real()->pMethods ? f->real()->pMethods->xClose(f->real()) : SQLITE_OK;
        delete f->path;
        f->path = nullptr;
        return rc;
    }

    static int read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset)
    {
        PowerCutFile* f = of(file);
        if (f->owner->m_cut)
            return SQLITE_IOERR_READ;
        return f->real()->pMethods->xRead(f->real(), out, amount, offset);
    }

    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
    {
        PowerCutFile* f = of(file);
        if (!mayChange(f))
            return SQLITE_IOERR_WRITE;
        const int rc = f->real()->pMethods->xWrite(f->real(), data, amount, offset);
        if (rc == SQLITE_OK && watched(f))
            f->owner->m_disk.wrote(*f->path, offset, QByteArray(static_cast<const char*>(data), amount));
        // The write that set the cut has already reached the real file and the model, yet it
        // fails.
        return f->owner->m_cut ? SQLITE_IOERR_WRITE : rc;
    }

    static int truncate(sqlite3_file* file, sqlite3_int64 size)
    {
        PowerCutFile* f = of(file);
        if (!mayChange(f))
            return SQLITE_IOERR_TRUNCATE;
        const int rc = f->real()->pMethods->xTruncate(f->real(), size);
        // The model records the new size only when the real truncation succeeded.
        if (rc == SQLITE_OK && watched(f))
            f->owner->m_disk.truncated(*f->path, size);
        return f->owner->m_cut ? SQLITE_IOERR_TRUNCATE : rc;
    }

    // A sync never reaches the real disk: the disk model decides what is
    // durable, and the real one plays no part in the test.
    static int sync(sqlite3_file* file, int flags)
    {
        PowerCutFile* f = of(file);
        // A sync of a watched file is a change: it counts toward the cut but is never passed down.
        if (watched(f)) {
            // Cut half way, a sync has made nothing durable.
            if (!f->owner->change() || f->owner->m_cut)
                return SQLITE_IOERR_FSYNC;
            f->owner->m_disk.synced(*f->path);
            return SQLITE_OK;
        }
        if (f->owner->m_cut)
            return SQLITE_IOERR_FSYNC;
        // Disarmed, data files and journals get OK without a real flush; only temporary files
        // still sync for real.
        return f->path ? SQLITE_OK : f->real()->pMethods->xSync(f->real(), flags);
    }

    static int fileSize(sqlite3_file* file, sqlite3_int64* size)
    {
        PowerCutFile* f = of(file);
        if (f->owner->m_cut)
            return SQLITE_IOERR_FSTAT;
        return f->real()->pMethods->xFileSize(f->real(), size);
    }

    static int lock(sqlite3_file* file, int level)
    {
        return of(file)->real()->pMethods->xLock(of(file)->real(), level);
    }

    static int unlock(sqlite3_file* file, int level)
    {
        return of(file)->real()->pMethods->xUnlock(of(file)->real(), level);
    }

    static int checkReservedLock(sqlite3_file* file, int* result)
    {
        return of(file)->real()->pMethods->xCheckReservedLock(of(file)->real(), result);
    }

    // Size hints and chunk sizes would let the VFS below grow a file by
    // itself, past the disk model; they are only hints, so they are dropped.
    static int fileControl(sqlite3_file* file, int op, void* arg)
    {
        // Both are answered with OK and never passed down, so the VFS below still sees every size
        // change as a write or truncation.
        if (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_CHUNK_SIZE)
            return SQLITE_OK;
        return of(file)->real()->pMethods->xFileControl(of(file)->real(), op, arg);
    }

    static int sectorSize(sqlite3_file* file) { return of(file)->real()->pMethods->xSectorSize(of(file)->real()); }

    static int deviceCharacteristics(sqlite3_file* file)
    {
        return of(file)->real()->pMethods->xDeviceCharacteristics(of(file)->real());
    }

    // Version 1, so SQLite calls none of the shared-memory or fetch members, which are left null.
    static constexpr sqlite3_io_methods kMethods = {
        1, close, read, write, truncate, sync, fileSize, lock, unlock, checkReservedLock,
        fileControl, sectorSize, deviceCharacteristics,
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
};

// Takes whatever VFS is the default at construction as the one below, and throws when there is
// none.
PowerCutVfs::PowerCutVfs() : m_real(sqlite3_vfs_find(nullptr))
{
    if (!m_real)
        throw std::runtime_error("no default VFS");
    // Version 2 offers up to xCurrentTimeInt64, with no system-call overrides.
    m_vfs.iVersion = 2;
    // Example: with a 32-byte header on a 64-bit build and a 120-byte file below, SQLite allocates
    // 152 bytes for each file.
    m_vfs.szOsFile = int(sizeof(PowerCutFile)) + m_real->szOsFile;
    m_vfs.mxPathname = m_real->mxPathname;
    m_vfs.zName = "powercut";
    // Hooks::owner reads this back in every VFS call.
    m_vfs.pAppData = this;
    m_vfs.xOpen = Hooks::open;
    m_vfs.xDelete = Hooks::remove;
    m_vfs.xAccess = Hooks::access;
    // The rest is the VFS below, unchanged.
    m_vfs.xFullPathname = [](sqlite3_vfs* vfs, const char* name, int size, char* out) {
        sqlite3_vfs* real = Hooks::owner(vfs)->m_real;
        return real->xFullPathname(real, name, size, out);
    };
    m_vfs.xDlOpen = [](sqlite3_vfs* vfs, const char* name) {
        sqlite3_vfs* real = Hooks::owner(vfs)->m_real;
        return real->xDlOpen(real, name);
    };
    m_vfs.xDlError = [](sqlite3_vfs* vfs, int size, char* out) {
        sqlite3_vfs* real = Hooks::owner(vfs)->m_real;
        real->xDlError(real, size, out);
    };
    m_vfs.xDlSym = [](sqlite3_vfs* vfs, void* library, const char* symbol) {
        sqlite3_vfs* real = Hooks::owner(vfs)->m_real;
        return real->xDlSym(real, library, symbol);
    };
    m_vfs.xDlClose = [](sqlite3_vfs* vfs, void* library) {
        sqlite3_vfs* real = Hooks::owner(vfs)->m_real;
        real->xDlClose(real, library);
    };
    m_vfs.xRandomness = [](sqlite3_vfs* vfs, int size, char* out) {
        sqlite3_vfs* real = Hooks::owner(vfs)->m_real;
        return real->xRandomness(real, size, out);
    };
    m_vfs.xSleep = [](sqlite3_vfs* vfs, int microseconds) {
        sqlite3_vfs* real = Hooks::owner(vfs)->m_real;
        return real->xSleep(real, microseconds);
    };
    m_vfs.xCurrentTime = [](sqlite3_vfs* vfs, double* now) {
        sqlite3_vfs* real = Hooks::owner(vfs)->m_real;
        return real->xCurrentTime(real, now);
    };
    m_vfs.xGetLastError = [](sqlite3_vfs* vfs, int size, char* out) {
        sqlite3_vfs* real = Hooks::owner(vfs)->m_real;
        return real->xGetLastError(real, size, out);
    };
    m_vfs.xCurrentTimeInt64 = [](sqlite3_vfs* vfs, sqlite3_int64* now) {
        sqlite3_vfs* real = Hooks::owner(vfs)->m_real;
        return real->xCurrentTimeInt64(real, now);
    };
    // The second argument makes it the default, so that connections and the tests' Files pick it
    // up without naming it.
    if (sqlite3_vfs_register(&m_vfs, 1) != SQLITE_OK)
        throw std::runtime_error("cannot register the power-cut VFS");
}

PowerCutVfs::~PowerCutVfs()
{
    sqlite3_vfs_unregister(&m_vfs);
    // Registering the VFS below again with the default flag restores it as the default.
    sqlite3_vfs_register(m_real, 1);
}

void PowerCutVfs::arm(int cutAt)
{
    m_armed = true;
    m_cut = false;
    // Zero never sets the cut by count, because change() checks m_cutAt > 0.
    m_cutAt = cutAt;
    m_changes = 0;
}

// With arm(3), changes 1 and 2 return true; change 3 sets m_cut and still returns true, so it is
// half made; every later one returns false without counting, so changes() stays at 3.
bool PowerCutVfs::change()
{
    if (m_cut)
        return false;
    ++m_changes;
    if (m_cutAt > 0 && m_changes >= m_cutAt)
        m_cut = true;
    return true;
}

SimulatedDisk::CutReport PowerCutVfs::restorePower(SimulatedDisk::Loss loss, std::mt19937_64& rng)
{
    // Set first, so that a run which never reached its cut is cut here; the flags are cleared only
    // after the model has applied the cut.
    m_cut = true;
    SimulatedDisk::CutReport report = m_disk.powerCut(loss, rng);
    m_armed = false;
    m_cut = false;
    return report;
}
