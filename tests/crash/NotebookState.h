#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <map>
#include <optional>

class TestNotebook;

// The part of a data file the churning writer changes, reduced to
// fingerprints (WriterProtocol.h): its entries by uid, the groups list, the
// settings row.
struct NotebookState {
    std::map<int, QByteArray> entries;
    QByteArray groups;
    QByteArray settings;

    bool operator==(const NotebookState&) const = default;
    // The first difference to `other`, for a failure message.
    QString differenceTo(const NotebookState& other) const;
};

// What the file holds, read through the notebook's second connection.
// Rows the writer cannot have made, two rows of one entry and two groups
// with the same id are listed in `problems`.
NotebookState readState(TestNotebook& notebook, QStringList* problems);

// One announced write of the writer.
struct AnnouncedWrite {
    // 'E' entry stored, 'X' entry deleted, 'G' groups moved, 'S' settings,
    // 'C' the file compacted (nothing changes)
    char kind = 0;
    int uid = -1;
    QByteArray fingerprint;

    static std::optional<AnnouncedWrite> parse(const QByteArray& line);
    NotebookState appliedTo(NotebookState state) const;
};

// The writer's report of one run: the state every confirmed write leads to,
// and the write that was announced but not confirmed when it died.
struct WriterReport {
    NotebookState confirmed;
    std::optional<AnnouncedWrite> inFlight;
    int confirmedWrites = 0;
    int confirmedCompactions = 0;
    QStringList problems;

    static WriterReport replay(const NotebookState& start, const QList<QByteArray>& lines);
};
