#pragma once

#include "controls/CallbackLink.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>

namespace store {
class TableView;
enum class ViewState;
}

// The rows of a data source's view as a table model, in the view's order and
// with a pending new row at its place. The model follows the view: rows are
// taken in again on every change of the row set (a whole reset, except for
// the one new row of an insert coming or going, so that an open cell editor
// survives it), and the vertical header marks the current row with the
// view's state. The toolkit calls the model amid its own bookkeeping, so it
// only reads: what is typed into a cell goes into the row through the grid
// (DBGrid::writeEditor), in the handler that asked for it.
class ViewTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
    };

    explicit ViewTableModel(QObject* parent = nullptr);

    void setDataSource(store::DataSource* source);
    store::DataSource* dataSource() const { return m_link.dataSource(); }
    // The view when it is open, otherwise null.
    store::TableView* openView() const;

    void setColumns(const QList<Column>& columns);
    QString field(int column) const;
    QString title(int column) const;
    void setTitle(int column, const QString& title);

    // Runs whenever the view collects what its controls hold and it does not
    // have yet (before a post and before a pending edit is settled).
    void setCollectPending(std::function<void()> collect) { m_collect = std::move(collect); }

    // True while the model takes in a change of the view. Moves of the
    // current index made meanwhile follow the view and must not move it back.
    bool isFollowingView() const { return m_following; }

    // The row indicator's mark of the current row.
    static QString indicatorMark(store::ViewState state);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The view moved, changed its rows or its state: its current row may
    // stand elsewhere now.
    void viewMoved();

private:
    void viewChanged(store::ViewEvent event, const QString& column);
    void resolveColumns();
    void resetRows();
    void followRows();
    void markCurrentRow();
    bool shows(const QString& field) const;

    std::function<void()> m_collect;
    CallbackLink m_link{[this](store::ViewEvent event, const QString& column) { viewChanged(event, column); },
                        [this] {
                            if (m_collect)
                                m_collect();
                        }};
    QList<Column> m_columns;
    QList<int> m_columnIndexes;  // in the view's columns; -1 while unknown

    // What the model last told its views: the row count, whether it holds
    // the new row of an insert and where, and the row that carries the mark.
    int m_rowCount = 0;
    bool m_inserting = false;
    int m_insertAt = -1;
    int m_markedRow = -1;
    bool m_following = false;
};
