/*
 * Shows a table view's rows as a Qt table model, one model column per listed field. setColumns()
 * fixes the columns and reads the row count. viewChanged() follows what the view reports:
 * activation resets the rows and looks the fields up again, a data change either follows an
 * insert's row or resets, and a record change repaints the current row. m_columnIndexes maps each
 * model column to the view's column, -1 while unresolved, and data() and flags() show nothing and
 * allow no editing there. The vertical header marks the current row with the view's state.
 */
#include "controls/ViewTableModel.h"

#include "store/views/ColumnInfo.h"
#include "store/views/TableView.h"

#include <QScopedValueRollback>

#include <utility>

ViewTableModel::ViewTableModel(QObject* parent) : QAbstractTableModel(parent)
{
}

void ViewTableModel::setDataSource(store::DataSource* source)
{
    m_link.setDataSource(source);
}

store::TableView* ViewTableModel::openView() const
{
    store::TableView* view = m_link.view();
    // A view that exists but is closed counts as none, and callers then show or edit nothing.
    return view && view->isOpen() ? view : nullptr;
}

void ViewTableModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    // Every column starts unresolved, and resolveColumns() looks them up once the reset is over.
    m_columnIndexes = QList<int>(columns.size(), -1);
    m_rowCount = 0;
    if (store::TableView* view = openView()) {
        m_rowCount = view->displayRowCount();
        // An insert already open is remembered, so that followRows() can tell when its row is
        // stored or dropped.
        m_inserting = view->state() == store::ViewState::Insert;
        m_insertAt = m_inserting ? view->displayCurrentRow() : -1;
    }
    // Forgotten, so that markCurrentRow() repaints no row header of the old model.
    m_markedRow = -1;
    endResetModel();
    // Runs after the reset ends, so that its dataChanged refers to the new rows.
    resolveColumns();
    markCurrentRow();
}

QString ViewTableModel::field(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].field : QString();
}

QString ViewTableModel::title(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns[column].title : QString();
}

void ViewTableModel::setTitle(int column, const QString& title)
{
    // An unchanged title emits nothing, so the header does not repaint.
    if (column < 0 || column >= m_columns.size() || m_columns[column].title == title)
        return;
    m_columns[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString ViewTableModel::indicatorMark(store::ViewState state)
{
    switch (state) {
    case store::ViewState::Browse:
        return QStringLiteral("▶");
    case store::ViewState::Edit:
        return QStringLiteral("I");
    case store::ViewState::Insert:
        return QStringLiteral("*");
    // Closed, and any value outside the enum, fall through to an empty mark.
    case store::ViewState::Closed:
        break;
    }
    return {};
}

void ViewTableModel::viewChanged(store::ViewEvent event, const QString& column)
{
    using store::ViewEvent;
    // m_following is true while this runs and goes back to its old value on any exit, exceptions
    // included.
    QScopedValueRollback<bool> following(m_following, true);
    switch (event) {
    case ViewEvent::Active:
        // The model is made consistent first: a column the view lacks is an
        // error that leaves here.
        m_columnIndexes.fill(-1);
        // The indexes are cleared before the reset, so data() shows nothing for the columns until
        // resolveColumns() finds them in the new view.
        resetRows();
        resolveColumns();
        break;
    case ViewEvent::DataSet:
        followRows();
        break;
    case ViewEvent::Record:
        // An empty column stands for the whole record; otherwise only a shown field repaints the
        // row.
        if (column.isEmpty() || shows(column)) {
            const store::TableView* view = openView();
            const int row = view ? view->displayCurrentRow() : -1;
            if (row >= 0 && row < m_rowCount && !m_columns.isEmpty())
                emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
        }
        // Returns before markCurrentRow() and viewMoved(): a record change only repaints cells.
        return;
    case ViewEvent::Scroll:
    case ViewEvent::State:
        break;
    }
    // Every other event marks the current row header again and tells listeners that the view
    // moved.
    markCurrentRow();
    emit viewMoved();
}

void ViewTableModel::resolveColumns()
{
    store::TableView* view = openView();
    if (!view)
        return;
    for (int c = 0; c < m_columns.size(); ++c)
        m_columnIndexes[c] = view->columnIndex(m_columns[c].field);
    // All cells repaint with the new mapping, but not when there are no columns or rows, where
    // index() would be invalid.
    if (!m_columns.isEmpty() && m_rowCount > 0)
        emit dataChanged(index(0, 0), index(m_rowCount - 1, int(m_columns.size()) - 1));
}

bool ViewTableModel::shows(const QString& field) const
{
    for (const Column& column : m_columns) {
        // Matched with store::sameColumn rather than plain string equality.
        if (store::sameColumn(column.field, field))
            return true;
    }
    return false;
}

void ViewTableModel::resetRows()
{
    const store::TableView* view = openView();
    beginResetModel();
    // Without a view the model is empty and no insert is open.
    m_rowCount = view ? view->displayRowCount() : 0;
    m_inserting = view && view->state() == store::ViewState::Insert;
    m_insertAt = m_inserting ? view->displayCurrentRow() : -1;
    m_markedRow = -1;
    endResetModel();
}

// The view tells only that its rows changed. The one change that is not a
// reset is the new row of an insert appearing, being dropped or being stored
// in its place: nothing else moves then, and a reset would close the cell
// editor the user is typing in.
void ViewTableModel::followRows()
{
    const store::TableView* view = openView();
    if (!view) {
        resetRows();
        return;
    }
    const int count = view->displayRowCount();
    const bool inserting = view->state() == store::ViewState::Insert;
    const int current = view->displayCurrentRow();
    // The view has just begun an insert with one row more, so the new row appears at the current
    // row: for example, with 10 rows and the insert at row 4, row 4 is inserted and the count
    // becomes 11.
    if (!m_inserting && inserting && count == m_rowCount + 1) {
        beginInsertRows({}, current, current);
        m_rowCount = count;
        m_inserting = true;
        m_insertAt = current;
        endInsertRows();
    } else if (m_inserting && !inserting && count == m_rowCount - 1) {
        beginRemoveRows({}, m_insertAt, m_insertAt);
        m_rowCount = count;
        m_inserting = false;
        m_insertAt = -1;
        endRemoveRows();
    } else if (m_inserting && !inserting && count == m_rowCount && current == m_insertAt) {
        m_inserting = false;
        m_insertAt = -1;
        if (!m_columns.isEmpty())
            emit dataChanged(index(current, 0), index(current, int(m_columns.size()) - 1));
    } else {
        // Any other change resets the whole model, including an insert whose row is not where it
        // appeared.
        resetRows();
    }
}

void ViewTableModel::markCurrentRow()
{
    const store::TableView* view = openView();
    const int row = view ? view->displayCurrentRow() : -1;
    // The old marked row repaints to lose its mark, unless it is still current or lies beyond the
    // rows.
    if (m_markedRow >= 0 && m_markedRow < m_rowCount && m_markedRow != row)
        emit headerDataChanged(Qt::Vertical, m_markedRow, m_markedRow);
    if (row >= 0 && row < m_rowCount)
        emit headerDataChanged(Qt::Vertical, row, row);
    // Remembered even when it is out of range; -1 without a view.
    m_markedRow = row;
}

int ViewTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table, in which only the invalid root has rows.
    return parent.isValid() ? 0 : m_rowCount;
}

int ViewTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ViewTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const store::TableView* view = openView();
    // value() gives -1 for a column outside the list, so such a column counts as unresolved.
    const int column = m_columnIndexes.value(index.column(), -1);
    if (!view || column < 0 || index.row() >= m_rowCount)
        return {};
    // Display and edit both get the value as text, so the cell editor starts from what the cell
    // shows.
    return view->displayValue(index.row(), column).toText();
}

QVariant ViewTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return title(section);
        return {};
    }
    // Row headers are centred; only the current row gets a mark, and the others an empty string.
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    const store::TableView* view = openView();
    if (view && section == view->displayCurrentRow())
        return indicatorMark(view->state());
    return QString();
}

Qt::ItemFlags ViewTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only a resolved column of an open view is editable, while every valid cell is enabled and
    // selectable.
    if (openView() && m_columnIndexes.value(index.column(), -1) >= 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}
