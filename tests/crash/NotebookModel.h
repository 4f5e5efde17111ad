#pragma once

#include "NotebookState.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <map>

class TestNotebook;

// What a notebook holds, in full, for a workload to work out what the file
// must hold after each of its operations: the entries by uid (WriterProtocol.h
// titles), the groups in stored order, the settings the workload changes and
// the search marks.
struct NotebookModel {
    struct Entry {
        qint64 group = 0;
        QString title;
        QString text;
        bool marked = false;
    };
    std::map<int, Entry> entries;
    QList<QPair<qint64, QString>> groups;
    QStringList settings;  // crash::settingsColumns(), as the file reads them back

    // As the crash checks compare it (readState), and the marked uids.
    NotebookState state() const;
    QList<int> marked() const;

    // Rows the workload cannot have made are listed in `problems`.
    static NotebookModel read(TestNotebook& notebook, QStringList* problems);
};

// The uids of the entries the file marks, in order.
QList<int> readMarked(TestNotebook& notebook);
