/*
 * Builds a notebook and the notebook window on it for the groups tests, opens the groups dialog
 * through the window's own button, and reads back what was stored. Each constructor fills the
 * notebook before calling openWindow, so the window reads the filled file. withDialog registers
 * the answerer's handler before the click, because the modal dialog runs inside that click. The
 * free helpers read what the dialog's grid and the window's drop-down lists show.
 */
#include "GroupsFixture.h"

#include "controls/DBGrid.h"
#include "store/notebook/Schema.h"
#include "support/NotebookWindow.h"
#include "support/SmallNotebook.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace settingColumn = store::schema::settings;

GroupsFixture::GroupsFixture(const QStringList& groups, const QList<int>& entries)
{
    // Emptying the table first makes the given list the whole of it; "1:工作" splits into the id "1"
    // and the name "工作".
    notebook.exec(QStringLiteral("DELETE FROM 分组"));
    for (const QString& group : groups) {
        const QString id = group.section(QLatin1Char(':'), 0, 0);
        const QString name = group.section(QLatin1Char(':'), 1);
        // An empty id, as in ":B", stores a default store::Value rather than a number.
        notebook.exec(QStringLiteral("INSERT INTO 分组 (fz, 分组) VALUES (?1, ?2)"),
                      {id.isEmpty() ? store::Value() : store::Value(id.toInt()), store::Value(name)});
    }
    for (int group : entries)
        notebook.addEntry(group, QStringLiteral("条目%1").arg(group));
    if (!groups.isEmpty())
        notebook.setSetting(settingColumn::kGroup, groups.first().section(QLatin1Char(':'), 0, 0).toInt());
    openWindow();
}

GroupsFixture::GroupsFixture()
{
    fillSmallNotebook(notebook);
    openWindow();
}

void GroupsFixture::openWindow()
{
    window = testsupport::openNotebookWindow(notebook);
}

bool GroupsFixture::withDialog(const std::function<void(TForm_fz&)>& steps)
{
    bool shown = false;
    answerer.expect<TForm_fz>([&](TForm_fz& opened) {
        // The steps may close the dialog and let it be freed, so the pointer is checked before 返回
        // is clicked.
        QPointer<TForm_fz> dialog = &opened;
        shown = true;
        // Typing goes to the focus widget of the active window.
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }))
            qWarning("groups dialog not active");
        steps(*dialog);
        if (dialog && dialog->isVisible())
            QTest::mouseClick(dialog->Button_fh, Qt::LeftButton);
    });
    QTest::mouseClick(window->Button_fz, Qt::LeftButton);
    // Stays false when the click showed no groups dialog and the handler never ran.
    return shown;
}

QStringList GroupsFixture::storedGroups()
{
    // The :: picks the free function, not this member of the same name.
    return ::storedGroups(notebook);
}

QStringList GroupsFixture::storedEntries()
{
    QStringList entries;
    for (const QStringList& row : notebook.rows(QStringLiteral("SELECT id, 分组 FROM 墨笺锦匣 ORDER BY id")))
        entries << row.join(QLatin1Char(':'));
    return entries;
}

QStringList gridNames(const TForm_fz& dialog)
{
    QStringList names;
    const QAbstractItemModel* model = dialog.DBGrid_fz->model();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

void clickRow(DBGrid* grid, int row)
{
    const QModelIndex cell = grid->model()->index(row, 0);
    // Scrolling first puts the cell inside the viewport, so the click at its centre lands on it.
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

QStringList listItems(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}
