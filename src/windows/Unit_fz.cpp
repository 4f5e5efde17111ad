#include "windows/Unit_fz.h"

#include "controls/DBGrid.h"
#include "controls/ErrorBoundary.h"
#include "store/Connection.h"
#include "store/Query.h"
#include "store/TableView.h"
#include "windows/Fonts.h"
#include "windows/InfoMessage.h"
#include "windows/NamedControls.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>

#include <array>

namespace {

const QString kId = QStringLiteral("fz");
const QString kName = QStringLiteral("分组");
const QString kAllEntries = QStringLiteral("全部");
const QString kNewGroupName = QStringLiteral("分组");

// The ids the dialog hands out.
constexpr int kFirstId = 0;
constexpr int kLastId = 255;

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
    std::array<bool, kLastId - kFirstId + 1> used{};
    store::TableView& view = groups();
    view.first();
    while (!view.atEnd()) {
        const qint64 id = view.asInteger(kId);
        if (id >= kFirstId && id <= kLastId)
            used[std::size_t(id - kFirstId)] = true;
        view.next();
    }
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (!used[i]) {
            m_nextFreeId = kFirstId + int(i);
            return true;
        }
    }
    return false;
}

void TForm_fz::Button_zjClick()
{
    if (!num()) {
        infoMessage(this, QStringLiteral("分组编号0到255都已用完,不能再增加分组!"));
        return;
    }
    // The new group comes after every other one, as its row is stored.
    store::TableView& view = groups();
    view.append();
    view.edit();
    view.setValue(kName, kNewGroupName);
    view.setValue(kId, m_nextFreeId);
    view.post();
}

void TForm_fz::Button_shchClick()
{
    store::TableView& view = groups();
    if (view.rowCount() == 0)
        return;
    // The all-entries group is known by its name alone.
    if (view.asText(kName) == kAllEntries)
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
    swapWithRowAbove(from, from);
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
    swapWithRowAbove(from + 1, from);
}

// A group keeps its id, and so its entries, wherever its row is: a move swaps
// the whole contents of two neighbouring rows. Both rows are written in one
// transaction, so two rows never end up with the same group. Ends on the lower
// row.
void TForm_fz::swapWithRowAbove(int lowerRow, int rowOnFailure)
{
    store::TableView& view = groups();
    try {
        store::Transaction both(*view.connection());
        view.goToRow(lowerRow);
        const store::Value lowerId = view.value(kId);
        const store::Value lowerName = view.value(kName);
        view.prior();
        const store::Value upperId = view.value(kId);
        const store::Value upperName = view.value(kName);

        view.edit();
        view.setValue(kId, lowerId);
        view.setValue(kName, lowerName);
        view.post();

        view.next();
        view.edit();
        view.setValue(kId, upperId);
        view.setValue(kName, upperName);
        view.post();
        both.commit();
    } catch (...) {
        // The file holds both rows as they were; the view may still show the
        // first of them written.
        showStoredRows(rowOnFailure);
        throw;
    }
}

void TForm_fz::showStoredRows(int rowNumber)
{
    // Closing also drops the write that failed, still pending in the view.
    store::TableView& view = groups();
    view.close();
    view.open();
    view.goToRow(rowNumber);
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

void TForm_fz::keyPressEvent(QKeyEvent* event)
{
    // The dialog closes by 返回 or its close box; Escape is the grid's (it
    // drops a change being typed), never a way out.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        return;
    QDialog::keyPressEvent(event);
}
