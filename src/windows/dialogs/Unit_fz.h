#pragma once

#include "controls/CallbackLink.h"
#include "store/notebook/GroupList.h"

#include <QDialog>

#include <optional>

class QAction;
class QPushButton;
class DBGrid;

namespace store {
class TableView;
}

// The groups dialog: a grid of the group names, in which a name is changed by
// typing over it, and buttons that add, delete, move and store groups. It
// keeps no copy of the groups: the grid and the commands work on the main
// window's groups view, and every change is in the data file when the command
// returns. Escape closes it as 返回 does, once the grid has no edit left to
// give up (the grid takes the first Escape for that). Every close (返回, the
// close box, Escape) reopens the main window's two group views, so that its
// two group selectors show the new state, and frees the dialog. The main window makes a new one for every click:
//     auto* form = new TForm_fz(DataSource_fz, ADOTable_zhdfz, this);
//     form->DBGrid_fz->setDataSource(&DataSource_fz);
//     form->exec();
class TForm_fz : public QDialog {
    Q_OBJECT
public:
    // `groups` joins the groups view to the dialog; `moveToGroups` is the
    // second view of the groups table, reopened with it on closing.
    TForm_fz(store::DataSource& groups, store::TableView& moveToGroups, QWidget* parent = nullptr);
    ~TForm_fz() override;

    // Controls, in tab order.
    DBGrid* DBGrid_fz;
    QPushButton* Button_zj;
    QPushButton* Button_shch;
    QPushButton* Button_sy;
    QPushButton* Button_xy;
    QPushButton* Button_bc;
    QPushButton* Button_fh;
    // Stores the row being edited; enabled only while the groups view is in
    // edit or insert state. "保存" triggers it and follows its enabled state.
    QAction* DataSetPost;

    // Keeps the smallest id from 0 to 255 that no group of the data file
    // holds as the next free id (an empty id counts as 0; ids outside the
    // range are ignored). When all 256 are in use it returns false and the
    // next free id stays as it was.
    bool num();
    int nextFreeId() const { return m_nextFreeId; }

public slots:
    void Button_zjClick();
    void Button_shchClick();
    void Button_syClick();
    void Button_xyClick();
    void Button_fhClick();
    void FormClose();

protected:
    // Every way of closing ends here: 返回, the close box, reject().
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    store::TableView& groups() const;
    void DataSetPostExecute();
    void updatePostAction();

    store::DataSource& m_groups;
    store::TableView& m_moveToGroups;
    CallbackLink m_stateLink;  // the post action follows the state of the groups view
    std::optional<store::GroupListEditing> m_editing;
    int m_nextFreeId = 0;
};
