#include "controls/DBGrid.h"

#include "controls/DBGridCellDelegate.h"
#include "controls/ErrorBoundary.h"
#include "controls/InputComposition.h"
#include "controls/ViewTableModel.h"
#include "store/views/TableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>

DBGrid::DBGrid(QWidget* parent)
    : QTableView(parent), m_model(new ViewTableModel(this)), m_delegate(new DBGridCellDelegate(this))
{
    // Before the view's own handlers: they would hide a focused editor, and
    // a hidden focus widget hands the focus on to the next control.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &DBGrid::closeEditorQuietly);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, &DBGrid::closeEditorQuietly);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &DBGrid::closeEditorQuietly);
    setModel(m_model);
    setItemDelegate(m_delegate);
    connect(m_model, &ViewTableModel::viewMoved, this, &DBGrid::followView);
    connect(m_delegate, &DBGridCellDelegate::firstEdit, this, [this] { boundary::run([this] { startRowEdit(); }); });
    connect(m_delegate, &DBGridCellDelegate::leaveKey, this,
            [this](bool forward) { boundary::run([&] { leave(forward); }); });
    m_model->setCollectPending([this] { writeEditor(); });

    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(AnyKeyPressed | EditKeyPressed | DoubleClicked);
    setTabKeyNavigation(true);
    setSortingEnabled(false);
    setWordWrap(false);
    setShowGrid(true);
    setCornerButtonEnabled(false);

    QHeaderView* titles = horizontalHeader();
    titles->setSectionsMovable(false);
    titles->setSectionResizeMode(QHeaderView::Fixed);
    titles->setStretchLastSection(false);
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setSortIndicatorShown(false);
    connect(titles, &QHeaderView::sectionClicked, this, &DBGrid::titleClicked);

    QHeaderView* indicator = verticalHeader();
    indicator->setSectionsMovable(false);
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setHighlightSections(false);
    applyRowHeight();

    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        boundary::run([&] { focusChanged(old, now); });
    });
}

DBGrid::~DBGrid()
{
    disconnect(m_focusConnection);
    m_model->setCollectPending({});
    m_model->disconnect(this);
}

void DBGrid::setDataSource(store::DataSource* source)
{
    m_model->setDataSource(source);
    followView();
}

store::DataSource* DBGrid::dataSource() const
{
    return m_model->dataSource();
}

store::TableView* DBGrid::openView() const
{
    return m_model->openView();
}

void DBGrid::setColumns(const QList<Column>& columns)
{
    m_columns = columns;
    m_selectedColumn = 0;
    QList<ViewTableModel::Column> shown;
    for (const Column& column : columns)
        shown.append({column.field, column.title});
    m_model->setColumns(shown);
    applyColumnWidths();
    followView();
}

void DBGrid::setColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].title = title;
    m_model->setTitle(column, title);
}

QString DBGrid::columnTitle(int column) const
{
    return m_model->title(column);
}

void DBGrid::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].width = width;
    QTableView::setColumnWidth(column, width);
}

void DBGrid::applyColumnWidths()
{
    for (int c = 0; c < m_columns.size() && c < m_model->columnCount(); ++c)
        QTableView::setColumnWidth(c, m_columns[c].width);
}

QString DBGrid::selectedField() const
{
    const QModelIndex current = currentIndex();
    return m_model->field(current.isValid() ? current.column() : m_selectedColumn);
}

// Rows are all of one height, so that a long list costs nothing to lay out.
void DBGrid::applyRowHeight()
{
    const int height = fontMetrics().height() + 4;
    QHeaderView* indicator = verticalHeader();
    indicator->setMinimumSectionSize(height);
    indicator->setDefaultSectionSize(height);
    const QFontMetrics marks = indicator->fontMetrics();
    int width = 0;
    for (store::ViewState state : {store::ViewState::Browse, store::ViewState::Edit, store::ViewState::Insert})
        width = std::max(width, marks.horizontalAdvance(ViewTableModel::indicatorMark(state)));
    indicator->setFixedWidth(width + 8);
}

void DBGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyRowHeight();
}

// The view moved or changed: the grid's current row, its selection and the
// cell editor follow.
void DBGrid::followView()
{
    store::TableView* view = openView();
    if (m_delegate->isPending() && !(view && view->isEditing())) {
        // The row edit the text was typed for is over (dropped or closed).
        m_delegate->dropPending(currentIndex());
    }
    const int row = view ? view->displayCurrentRow() : -1;
    const int columns = m_model->columnCount();
    const QModelIndex target = row >= 0 && row < m_model->rowCount() && columns > 0
                                   ? m_model->index(row, std::clamp(m_selectedColumn, 0, columns - 1))
                                   : QModelIndex();
    QScopedValueRollback<bool> following(m_following, true);
    const auto rows = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    if (target != currentIndex())
        selectionModel()->setCurrentIndex(target, target.isValid() ? rows : QItemSelectionModel::Clear);
    else if (target.isValid() && !selectionModel()->isRowSelected(row, {}))
        selectionModel()->select(target, rows);
    if (target.isValid())
        scrollTo(target);
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // Writes the text of an editor on the previous row into it and closes it.
    QTableView::currentChanged(current, previous);
    if (current.isValid())
        m_selectedColumn = current.column();
    if (m_following || m_model->isFollowingView() || !current.isValid())
        return;
    store::TableView* view = openView();
    if (view && current.row() != view->displayCurrentRow())
        boundary::run([&] { moveViewTo(current.row()); });
}

// The user chose another row: the view goes there, settling its pending edit
// on the way.
void DBGrid::moveViewTo(int displayRow)
{
    store::TableView* view = openView();
    const QScopedValueRollback following(m_following, true);
    // Also after a failure: the grid shows the row the view stayed on.
    const auto followAfterwards = qScopeGuard([this] { followView(); });
    if (view->state() == store::ViewState::Insert && displayRow > view->displayCurrentRow()) {
        // The chosen row stands after the new row, whose fate decides its
        // number: dropped, the rows close up; stored, it stays one row on.
        const int count = view->displayRowCount();
        view->goToRow(displayRow);
        if (view->isOpen() && view->displayRowCount() == count)
            view->goToRow(displayRow + 1);
    } else {
        view->goToRow(displayRow + 1);
    }
}

void DBGrid::setSelection(const QRect&, QItemSelectionModel::SelectionFlags)
{
    // One row is selected at a time: the current one.
    const QModelIndex current = currentIndex();
    if (current.isValid())
        selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab and Shift+Tab in the editor move like Tab and Shift+Tab on the grid.
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    const bool previous = hint == QAbstractItemDelegate::EditPreviousItem;
    closeEditorNow(editor, next || previous ? QAbstractItemDelegate::NoHint : hint);
    boundary::run([&] {
        if (next)
            moveDown();
        else if (previous)
            moveUp();
    });
}

// The toolkit's call, e.g. when Enter or the focus leaves the cell editor, or
// the current cell moves away from it.
void DBGrid::commitData(QWidget* editor)
{
    if (editor == m_delegate->editor())
        boundary::run([this] { writeEditor(); });
}

// The typed text goes into the column of the row being edited, as a bound
// control's text does; a write the row refuses throws, and the text stays
// pending in the editor.
void DBGrid::writeEditor()
{
    store::TableView* view = openView();
    const QModelIndex cell = m_delegate->editedCell();
    if (!m_delegate->isPending() || !view || !cell.isValid())
        return;
    // Only the current row is ever edited; the grid keeps its editor there.
    if (cell.row() != view->displayCurrentRow())
        return;
    view->edit();
    view->setValue(m_model->field(cell.column()), store::Value(m_delegate->editor()->text()));
    m_delegate->pendingWritten();
}

// The rows change under the editor after the view has settled: whatever it
// still holds belongs to no row any more.
void DBGrid::closeEditorQuietly()
{
    QLineEdit* editor = m_delegate->editor();
    if (!editor)
        return;
    m_delegate->dropPending({});
    closeEditorNow(editor, QAbstractItemDelegate::NoHint);
}

// What the editor has written into its row is settled by now: a composition
// still open in it belongs to no row any more and goes nowhere, rather than
// into an editor that is on its way out (the focus leaving it makes the input
// method hand over what it holds).
void DBGrid::closeEditorNow(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (InputComposition* open = InputComposition::open(); open && &open->control() == editor)
        open->end(InputComposition::Ending::Drop);
    QTableView::closeEditor(editor, hint);
}

bool DBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const QWidget* frame = window();
    if (frame->testAttribute(Qt::WA_WState_ExplicitShowHide) && frame->isHidden())
        return false;
    return QTableView::edit(index, trigger, event);
}

void DBGrid::startRowEdit()
{
    if (store::TableView* view = openView())
        view->edit();
}

bool DBGrid::holds(const QWidget* widget) const
{
    return widget == this || isAncestorOf(widget);
}

// Leaving the grid means the focus lands on another control of its window;
// a dialog or message box in between is not leaving it.
void DBGrid::focusChanged(QWidget*, QWidget* now)
{
    if (!now)
        return;
    if (holds(now)) {
        m_hasFocus = true;
        return;
    }
    if (now->window() != window() || !m_hasFocus)
        return;
    m_hasFocus = false;
    writeEditor();
    store::TableView* view = openView();
    if (view && view->state() == store::ViewState::Insert && !view->isModified())
        view->cancel();
    emit exited();
}
