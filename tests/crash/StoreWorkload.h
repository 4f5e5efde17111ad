#pragma once

#include "NotebookModel.h"

#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/views/TableView.h"

#include <optional>
#include <random>

// A user at work on a notebook, in this process, through the store's views
// and statements: entries added, edited, moved to another group and deleted,
// two groups swapped (both rows in one transaction), the settings row posted,
// the search marks set. Before each operation starts, the model of what the
// file holds once it is stored is worked out; when the operation returns,
// that is what the file holds.
class StoreWorkload {
public:
    StoreWorkload(const QString& connectionText, NotebookModel start, quint64 seed);

    // Connects and opens the views. Throws DataError.
    void connect();
    store::Connection& connection() { return m_connection; }

    // One operation; throws DataError when it fails. Afterwards stored()
    // includes it, or inFlight() is what it would have led to.
    void step();

    const NotebookModel& stored() const { return m_stored; }
    const std::optional<NotebookModel>& inFlight() const { return m_inFlight; }
    int operationsStored() const { return m_operations; }
    // What the last operation was, for a failure message.
    const QString& lastOperation() const { return m_lastOperation; }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    QString text();
    qint64 anyGroup();
    // Makes the entry on a random row current; its uid.
    int goToAnyEntry();

    void insertEntry(NotebookModel& after);
    void editEntry(NotebookModel& after);
    void removeEntry(NotebookModel& after);
    void swapGroups(NotebookModel& after);
    void postSettings(NotebookModel& after);
    void markMatches(NotebookModel& after);

    store::NotebookConnection m_connection;
    store::TableView m_entries;
    store::TableView m_groups;
    store::TableView m_settings;

    NotebookModel m_stored;
    std::optional<NotebookModel> m_inFlight;
    std::mt19937_64 m_rng;
    int m_nextUid = 1;
    int m_operations = 0;
    QString m_lastOperation;
};
