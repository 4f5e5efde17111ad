/*
 * Builds a grid test fixture: a notebook filled with entries, a connection to it, an opened table
 * view, a data source over that view, and a window holding a DBGrid bound to the source above a
 * line edit. The notebook is filled before the connection connects, and the view is opened before
 * it is handed to the source. The helpers read the grid's model rows and vertical-header marks,
 * read titles straight from the file, find the visible cell editor, and send clicks and keys.
 * gridFollowsView and the VERIFY_IN_STEP macros check that the grid's current row, selection and
 * mark match the view's current row.
 */
#pragma once

#include "controls/DBGrid.h"
#include "store/notebook/NotebookConnection.h"
#include "store/engine/Connection.h"
#include "store/views/DataSource.h"
#include "store/views/TableView.h"
#include "support/TestNotebook.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

inline const QString kTitle = QStringLiteral("标题");

// A notebook with a few entries, the entries view bound to a grid, and a
// second control in the grid's window to take the focus.
struct GridWindow {
    TestNotebook notebook;
    store::NotebookConnection connection;
    std::unique_ptr<store::TableView> entries;
    store::DataSource source;
    QWidget window;
    DBGrid* grid = nullptr;
    QLineEdit* sibling = nullptr;

    // The default titles are out of alphabetical order, so stored order and sorted order differ.
    explicit GridWindow(const QStringList& titles = {"Bravo", "Alpha", "Delta", "Charlie"})
    {
        for (const QString& title : titles)
            notebook.addEntry(1, title, title + QStringLiteral(" text"));
        connection.setConnectionText(notebook.connectionText());
        connection.connect();
        entries = std::make_unique<store::TableView>(connection, QStringLiteral("墨笺锦匣"));
        entries->open();
        source.setView(entries.get());

        auto* layout = new QVBoxLayout(&window);
        grid = new DBGrid(&window);
        grid->setObjectName(QStringLiteral("DBGrid_bg"));
        grid->setColumns({{kTitle, kTitle, 150}});
        grid->setDataSource(&source);
        sibling = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(sibling);
        window.resize(300, 400);
    }

    ~GridWindow()
    {
        // The widgets go before the view they are bound to.
        delete grid;
    }

    // Focus is asked for only after the window is active, so hasFocus reports whether the grid
    // really took it; false means the window never became active or the grid refused focus.
    bool showAndFocus()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        grid->setFocus();
        return grid->hasFocus();
    }

    QStringList shownTitles() const
    {
        QStringList titles;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            titles << grid->model()->index(row, 0).data().toString();
        return titles;
    }
    // An empty header string means the row carries no mark; gridFollowsView relies on that.
    QString mark(int row) const { return grid->model()->headerData(row, Qt::Vertical).toString(); }
    QStringList marks() const
    {
        QStringList all;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            all << mark(row);
        return all;
    }
    // Reads the file through the notebook, not through the view, so it shows what was written
    // rather than what the grid displays.
    QStringList storedTitles()
    {
        QStringList titles;
        for (const QStringList& row : notebook.rows(QStringLiteral("SELECT 标题 FROM 墨笺锦匣 ORDER BY id")))
            titles << row.value(0);
        return titles;
    }
    // The open cell editor (closed ones linger hidden until deleted).
    QLineEdit* editor() const
    {
        // Returns the first visible QLineEdit under the grid; sibling is a child of the window,
        // not of the grid, so it is never returned.
        for (QLineEdit* edit : grid->findChildren<QLineEdit*>()) {
            if (edit->isVisible())
                return edit;
        }
        return nullptr;
    }

    void clickRow(int row)
    {
        // visualRect is in viewport coordinates, which is why the click goes to the viewport and
        // lands on the centre of column 0's cell.
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Keys go where the focus is, as typing does.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    static void type(const QString& text)
    {
        // Each character goes out as Key_unknown carrying its text, so the widget sees typed text
        // and no key codes.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(ch),
                                Qt::NoModifier);
    }
};

// The grid's current row, the selected row and the marked row are the view's.
inline bool gridFollowsView(const GridWindow& w, const store::TableView& view, QString* why)
{
    // Example: view row 2 passes only if the grid's current row is 2, exactly row 2 is selected,
    // the marks read "2" and both row counts match; with row -1 there must be no valid current
    // index, no selection and no mark.
    const int row = view.displayCurrentRow();
    const QModelIndex current = w.grid->currentIndex();
    const QModelIndexList selected = w.grid->selectionModel()->selectedRows();
    QStringList marked;
    for (int r = 0; r < w.grid->model()->rowCount(); ++r) {
        if (!w.mark(r).isEmpty())
            marked << QString::number(r);
    }
    const QString expectedMark = row >= 0 ? QString::number(row) : QString();
    if ((row < 0 ? current.isValid() : current.row() != row) || selected.size() != (row < 0 ? 0 : 1)
        || (row >= 0 && selected.first().row() != row) || marked.join(',') != expectedMark
        || w.grid->model()->rowCount() != view.displayRowCount()) {
        *why = QStringLiteral("view row %1, grid current %2, selected %3, marked %4, rows %5/%6")
                   .arg(row)
                   .arg(current.row())
                   .arg(selected.isEmpty() ? -1 : selected.first().row())
                   .arg(marked.join(','))
                   .arg(w.grid->model()->rowCount())
                   .arg(view.displayRowCount());
        return false;
    }
    return true;
}

// The do/while makes the macro a single statement; QVERIFY2 returns from the enclosing function,
// so use it only in void test functions.
#define VERIFY_IN_STEP_OF(w, view)                               \
    do {                                                         \
        QString why;                                             \
        QVERIFY2(gridFollowsView(w, view, &why), qPrintable(why)); \
    } while (false)
// Checks against the fixture's own entries view.
#define VERIFY_IN_STEP(w) VERIFY_IN_STEP_OF(w, *(w).entries)
