#include "windows/dialogs/Unit_fz.h"

#include "controls/DBGrid.h"
#include "controls/ErrorBoundary.h"
#include "store/notebook/GroupList.h"
#include "store/notebook/Schema.h"
#include "store/views/TableView.h"
#include "windows/base/Fonts.h"
#include "windows/base/InfoMessage.h"
#include "windows/base/NamedControls.h"

#include <QAction>
#include <QHeaderView>
#include <QPushButton>

#include <optional>

namespace {

const QString& kName = store::schema::groups::kName;

}  // namespace

TForm_fz::TForm_fz(store::DataSource& groups, store::TableView& moveToGroups, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_groups(groups),
      m_moveToGroups(moveToGroups),
      m_stateLink([this](store::ViewEvent event, const QString&) {
          if (event == store::ViewEvent::State || event == store::ViewEvent::Active)
              updatePostAction();
      })
{
    setObjectName(QStringLiteral("Form_fz"));
    setWindowTitle(QStringLiteral("分组"));
    setFixedSize(205, 323);
    setFont(fonts::songti(12));

    // Created in tab order. No button answers Enter: Enter in the grid opens
    // or closes the name's editor.
    DBGrid_fz = named::placed(new DBGrid(this), "DBGrid_fz", QRect(1, 1, 113, 321), fonts::songti(12));
    DBGrid_fz->horizontalHeader()->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 11));
    DBGrid_fz->setColumns({{kName, QStringLiteral("分组"), 78}});

    Button_zj = named::commandButton(this, "Button_zj", QStringLiteral("增加"), QRect(122, 8, 75, 25));
    Button_shch = named::commandButton(this, "Button_shch", QStringLiteral("删除"), QRect(122, 36, 75, 25));
    Button_sy = named::commandButton(this, "Button_sy", QStringLiteral("上移"), QRect(122, 63, 75, 25));
    Button_xy = named::commandButton(this, "Button_xy", QStringLiteral("下移"), QRect(122, 91, 75, 25));
    Button_bc = named::commandButton(this, "Button_bc", QStringLiteral("保存"), QRect(121, 119, 75, 25));
    Button_fh = named::commandButton(this, "Button_fh", QStringLiteral("返回"), QRect(121, 147, 75, 25));

    DataSetPost = new QAction(QStringLiteral("保存"), this);
    DataSetPost->setObjectName(QStringLiteral("DataSetPost"));
    boundary::connect(DataSetPost, &QAction::triggered, this, &TForm_fz::DataSetPostExecute);
    connect(DataSetPost, &QAction::enabledChanged, Button_bc, &QWidget::setEnabled);
    connect(Button_bc, &QPushButton::clicked, DataSetPost, &QAction::trigger);
    m_stateLink.setDataSource(&m_groups);
    updatePostAction();
    Button_bc->setEnabled(DataSetPost->isEnabled());

    named::setTabOrder({DBGrid_fz, Button_zj, Button_shch, Button_sy, Button_xy, Button_bc, Button_fh});
    DBGrid_fz->setFocus();

    boundary::connect(Button_zj, &QPushButton::clicked, this, &TForm_fz::Button_zjClick);
    boundary::connect(Button_shch, &QPushButton::clicked, this, &TForm_fz::Button_shchClick);
    boundary::connect(Button_sy, &QPushButton::clicked, this, &TForm_fz::Button_syClick);
    boundary::connect(Button_xy, &QPushButton::clicked, this, &TForm_fz::Button_xyClick);
    boundary::connect(Button_fh, &QPushButton::clicked, this, &TForm_fz::Button_fhClick);

    // Every way of making a row in the grid (its Insert key, moving past the
    // last row) makes a group with the next free id, as 增加 does; every way
    // of deleting one (Ctrl+Delete too) spares the group that lists all
    // entries, as 删除 does.
    if (store::TableView* view = m_groups.view())
        m_editing.emplace(*view);
}

TForm_fz::~TForm_fz() = default;

store::TableView& TForm_fz::groups() const
{
    return *m_groups.view();
}

void TForm_fz::updatePostAction()
{
    const store::TableView* view = m_groups.view();
    DataSetPost->setEnabled(view && view->isEditing());
}

void TForm_fz::DataSetPostExecute()
{
    store::TableView& view = groups();
    if (view.isEditing())
        view.post();
}

bool TForm_fz::num()
{
    const std::optional<int> id = store::nextFreeGroupId(*groups().connection());
    if (id)
        m_nextFreeId = *id;
    return id.has_value();
}

void TForm_fz::Button_zjClick()
{
    // What the grid still holds is stored first, as any move of the cursor
    // would, so that the ids looked at are those of every row.
    groups().settle();
    // The id is taken again inside the write: another program may have added
    // a group in between.
    const std::optional<int> id = num() ? store::addGroup(groups(), store::kNewGroupName) : std::nullopt;
    if (!id) {
        infoMessage(this, store::kAllGroupIdsInUse);
        return;
    }
    m_nextFreeId = *id;
}

void TForm_fz::Button_shchClick()
{
    store::TableView& view = groups();
    // The group that lists all entries is spared (the list's editing rules).
    if (view.rowCount() == 0 || !view.mayRemove())
        return;
    view.remove();
}

void TForm_fz::Button_syClick()
{
    store::TableView& view = groups();
    if (view.rowCount() == 0 || view.rowNumber() == 1)
        return;
    // A rename being typed is stored first, so that it moves with its group.
    view.settle();
    const int from = view.rowNumber();
    if (from <= 1)
        return;
    store::swapGroupWithRowAbove(view, from);
    view.prior();
}

void TForm_fz::Button_xyClick()
{
    store::TableView& view = groups();
    if (view.rowCount() == 0 || view.rowNumber() == view.rowCount())
        return;
    view.settle();
    const int from = view.rowNumber();
    if (from < 1 || from >= view.rowCount())
        return;
    store::swapGroupWithRowAbove(view, from + 1);
}

void TForm_fz::Button_fhClick()
{
    close();
}

void TForm_fz::FormClose()
{
    // Closing drops a rename that was neither stored nor left.
    store::TableView& view = groups();
    view.close();
    view.open();
    m_moveToGroups.close();
    m_moveToGroups.open();
    setAttribute(Qt::WA_DeleteOnClose);
}

void TForm_fz::done(int result)
{
    // The dialog stays open when the views cannot be reopened.
    if (boundary::run([this] { FormClose(); }))
        QDialog::done(result);
}

void TForm_fz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred over the main window, title bar and border included.
    if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
        QRect frame = frameGeometry();
        frame.moveCenter(owner->frameGeometry().center());
        move(frame.topLeft());
    }
}
