#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What the writer process and the checker agree on: how an entry of the
// writer is named, and how the values of a row (or of the whole groups list)
// are reduced to one fingerprint. The writer reports fingerprints of what it
// stores; the checker recomputes them from the file.
//
// Report lines of the churning writer, one per write(2), each ending in "\n":
//   R                 opened the file, the loop starts
//   W E <uid> <fp>    about to store entry <uid> (insert or edit) with fingerprint <fp>
//   W X <uid>         about to delete entry <uid>
//   W G <fp>          about to move a group; <fp> is the whole groups list afterwards
//   W S <fp>          about to store the settings row
//   W C               about to compact the data file (it holds the same afterwards)
//   D                 the write announced last has returned: it is stored
namespace crash {

// The entries the writer makes are titled "条目<uid>·<anything>".
QString entryTitle(int uid, const QString& tag);
// The uid of a writer's title, or -1 for any other title.
int entryUid(const QString& title);

QByteArray fingerprint(const QStringList& values);
// The settings columns the writer changes, in fingerprint order.
const QStringList& settingsColumns();
// A groups list as (fz, name) pairs in stored order.
QByteArray groupsFingerprint(const QList<QPair<QString, QString>>& rows);

}  // namespace crash
