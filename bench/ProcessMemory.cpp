/*
 * Reads this process's resident memory now and at its peak from /proc/self/status, and starts the
 * peak anew through /proc/self/clear_refs. measureViewMemory starts this same program again with
 * "--memory-probe" and waits for it without a time limit. In that child, runMemoryProbe opens the
 * entries view and prints its figures on one line. The parent reads that line back with the same
 * format, so the figures do not include the parent's own memory.
 */
#include "ProcessMemory.h"

#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/notebook/NotebookKey.h"
#include "store/notebook/Schema.h"
#include "store/views/TableView.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <stdexcept>

namespace bench {

namespace {

// Shared by printf in the probe and sscanf in the parent, so the two must agree.
const char* const kProbeFormat = "view-memory before=%lld peak=%lld text=%lld rows=%lld";

// Returns 0 when the file cannot be read or the field is absent; "VmRSS:   1234 kB" gives 1234 ×
// 1024 = 1,263,616 bytes.
std::int64_t statusField(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;  // "1234 kB"
    }
    return 0;
}

}  // namespace

std::int64_t residentBytes()
{
    return statusField("VmRSS");
}

std::int64_t peakResidentBytes()
{
    return statusField("VmHWM");
}

void resetPeakResident()
{
    // The system's own way to start the peak anew (Linux 4.0 and later).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        throw std::runtime_error("cannot reset the peak of the resident memory");
}

int runMemoryProbe(const QString& notebook)
{
    ViewMemory m;
    m.before = residentBytes();
    store::NotebookConnection connection;
    connection.setConnectionText(store::connectionTextFor(notebook));
    connection.connect();
    store::TableView entries(connection, store::schema::kEntriesTable);
    entries.open();
    // The peak is read once the view is open, before the loop below reads its texts.
    m.peak = peakResidentBytes();
    m.rows = entries.rowCount();
    // Counts only the UTF-8 bytes of text cells across every displayed row and column.
    for (int row = 0; row < entries.displayRowCount(); ++row) {
        for (int c = 0; c < int(entries.columns().size()); ++c) {
            const store::Value cell = entries.displayValue(row, c);
            if (cell.isText())
                m.text += cell.utf8().size();
        }
    }
    std::printf(kProbeFormat, static_cast<long long>(m.before), static_cast<long long>(m.peak),
                static_cast<long long>(m.text), static_cast<long long>(m.rows));
    std::printf("\n");
    return 0;
}

ViewMemory measureViewMemory(const QString& notebook)
{
    QProcess probe;
    probe.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory-probe"), notebook});
    if (!probe.waitForFinished(-1) || probe.exitCode() != 0)
        throw std::runtime_error("the memory probe failed: " + probe.readAllStandardError().toStdString());
    const QByteArray out = probe.readAllStandardOutput().trimmed();
    long long before = 0, peak = 0, text = 0, rows = 0;
    // All four numbers must be read, or the probe's output is given in the error.
    if (std::sscanf(out.constData(), kProbeFormat, &before, &peak, &text, &rows) != 4)
        throw std::runtime_error("the memory probe said: " + out.toStdString());
    return {before, peak, text, rows};
}

}  // namespace bench
