// The notebook window: its data objects and controls, the creation sequence
// that opens the data file and brings back the saved state, and the settings
// save on closing.

#include "windows/Unit_mjjx.h"

#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "controls/ErrorBoundary.h"
#include "store/DataFile.h"
#include "windows/FlatStyle.h"
#include "windows/StayOnTop.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>

TForm_mjjx::TForm_mjjx(const QString& programPath, QWidget* parent)
    : QWidget(parent, Qt::Window), m_programPath(programPath)
{
    setObjectName(QStringLiteral("Form_mjjx"));
    // The move-to list never offers the group that lists everything.
    ADOTable_zhdfz.setFilter(QStringLiteral("分组<>'全部'"));
    createControls();
    m_flatStyle = new FlatStyle(this);
    m_flatStyle->applyToControlsOf(this);
    m_stayOnTop = new StayOnTop(this);
    bindControls();
    connectHandlers();
    qApp->installEventFilter(this);
}

TForm_mjjx::~TForm_mjjx()
{
    qApp->removeEventFilter(this);
    // The controls go first: they are bound to the views.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void TForm_mjjx::bindControls()
{
    DBLookupComboBox_fz->setDataSource(&DataSource_chshh);
    DBLookupComboBox_fz->setDataField(QStringLiteral("分组"));
    DBLookupComboBox_fz->setListSource(&DataSource_fz);
    DBLookupComboBox_fz->setKeyField(QStringLiteral("fz"));
    DBLookupComboBox_fz->setListField(QStringLiteral("分组"));

    DBComboBox_sszd->setDataSource(&DataSource_chshh);
    DBComboBox_sszd->setDataField(QStringLiteral("搜索字段"));
    DBEdit_ssnr->setDataSource(&DataSource_chshh);
    DBEdit_ssnr->setDataField(QStringLiteral("搜索内容"));

    DBGrid_bg->setDataSource(&DataSource_mjjx);
    DBMemo_nr->setDataSource(&DataSource_mjjx);
    DBMemo_nr->setDataField(QStringLiteral("内容"));

    DBLookupComboBox_zhdfz->setDataSource(&DataSource_mjjx);
    DBLookupComboBox_zhdfz->setDataField(QStringLiteral("分组"));
    DBLookupComboBox_zhdfz->setListSource(&DataSource_zhdfz);
    DBLookupComboBox_zhdfz->setKeyField(QStringLiteral("fz"));
    DBLookupComboBox_zhdfz->setListField(QStringLiteral("分组"));
    // Choosing a group for an empty list would make an untitled entry.
    DBLookupComboBox_zhdfz->setSelectsOnEmptyRecord(false);
}

// Every handler is entered through the error boundary: an error ends the
// handler and is shown in the error box, and goes no further.
void TForm_mjjx::connectHandlers()
{
    boundary::connect(DBLookupComboBox_fz, &DBLookupComboBox::clicked, this, &TForm_mjjx::DBLookupComboBox_fzClick);
    boundary::connect(DBGrid_bg, &DBGrid::titleClicked, this, &TForm_mjjx::DBGrid_bgTitleClick);
    boundary::connect(DBGrid_bg, &DBGrid::exited, this, &TForm_mjjx::DBGrid_bgExit);
    boundary::connect(Button_zj, &QPushButton::clicked, this, &TForm_mjjx::Button_zjClick);
    boundary::connect(Button_shch, &QPushButton::clicked, this, &TForm_mjjx::Button_shchClick);
    boundary::connect(Button_bc, &QPushButton::clicked, this, &TForm_mjjx::Button_bcClick);
    boundary::connect(menu_bc, &QAction::triggered, this, &TForm_mjjx::menu_bcClick);
    boundary::connect(menu_qx, &QAction::triggered, this, &TForm_mjjx::menu_qxClick);
    boundary::connect(menu_xyg, &QAction::triggered, this, &TForm_mjjx::menu_xygClick);
    boundary::connect(menu_shyg, &QAction::triggered, this, &TForm_mjjx::menu_shygClick);
    boundary::connect(DBMemo_nr, &DBMemo::doubleClicked, this, &TForm_mjjx::DBMemo_nrDblClick);
    boundary::connect(DBEdit_ssnr, &DBEdit::doubleClicked, this, &TForm_mjjx::DBEdit_ssnrDblClick);
    boundary::connect(DBLookupComboBox_zhdfz, &DBLookupComboBox::clicked, this,
                      &TForm_mjjx::DBLookupComboBox_zhdfzClick);
    boundary::connect(DBEdit_ssnr, &DBEdit::clicked, this, &TForm_mjjx::DBEdit_ssnrClick);
    boundary::connect(DBEdit_ssnr, &DBEdit::keyDown, this, &TForm_mjjx::DBEdit_ssnrKeyDown);
    ADOTable_mjjx.setAfterPost([this] { ADOTable_mjjxAfterPost(); });
    boundary::connect(Button_ys, &QPushButton::clicked, this, &TForm_mjjx::Button_ysClick);
    boundary::connect(Button_fz, &QPushButton::clicked, this, &TForm_mjjx::Button_fzClick);
    boundary::connect(Button_yh, &QPushButton::clicked, this, &TForm_mjjx::Button_yhClick);
    boundary::connect(Button_mm, &QPushButton::clicked, this, &TForm_mjjx::Button_mmClick);
    boundary::connect(Button_gy, &QPushButton::clicked, this, &TForm_mjjx::Button_gyClick);
    boundary::connect(Button_tch, &QPushButton::clicked, this, &TForm_mjjx::Button_tchClick);
    boundary::connect(Button_zt, &QPushButton::clicked, this, &TForm_mjjx::Button_ztClick);
    // On every change of state, also one made by the restore at start, and
    // never when a box is set to the state it has.
    boundary::connect(CheckBox_hh, &QCheckBox::toggled, this, &TForm_mjjx::CheckBox_hhClick);
    boundary::connect(CheckBox_qm, &QCheckBox::toggled, this, &TForm_mjjx::CheckBox_qmClick);
}

void TForm_mjjx::FormCreate(const store::ReadProgress& progress)
{
    ADOConnection_mjjx.setConnectionText(store::connectionTextFor(store::dataFilePath(m_programPath)));
    ADOConnection_mjjx.connect();

    // Only the start reports: a later read of the entries (after another
    // program wrote) happens with the window on screen.
    struct ProgressWhileCreating {
        store::TableView& entries;
        ~ProgressWhileCreating() { entries.setReadProgress({}); }
    } reporting{ADOTable_mjjx};
    ADOTable_mjjx.setReadProgress(progress);

    // The group selector moves the groups view onto the saved group as soon
    // as both are open.
    ADOTable_yhb.open();
    ADOTable_chshh.open();
    ADOTable_mjjx.open();
    ADOTable_fz.open();
    ADOTable_zhdfz.open();

    restoreOuterGeometry(int(ADOTable_chshh.asInteger(QStringLiteral("Left"))),
                         int(ADOTable_chshh.asInteger(QStringLiteral("Top"))),
                         int(ADOTable_chshh.asInteger(QStringLiteral("W"))),
                         int(ADOTable_chshh.asInteger(QStringLiteral("H"))));

    restoreCheckBox(CheckBox_hh, ADOTable_chshh.asBool(QStringLiteral("自动换行")), &TForm_mjjx::CheckBox_hhClick);
    restoreCheckBox(CheckBox_qm, ADOTable_chshh.asBool(QStringLiteral("最前面")), &TForm_mjjx::CheckBox_qmClick);

    FontDialog_zt.restoreFrom(store::readFontSettings(ADOTable_chshh), screenDotsPerInch());
    giveEditorTheDialogFont();

    ADOTable_mjjx.setSort(ADOTable_chshh.asText(QStringLiteral("索引")));
    shuaxin();
    DBLookupComboBox_fzClick();
    ADOTable_mjjx.moveBy(int(ADOTable_chshh.asInteger(QStringLiteral("指针"))));
}

// A box whose state changes runs its handler, as a click does; an error in it
// ends the creation sequence.
void TForm_mjjx::restoreCheckBox(QCheckBox* box, bool checked, void (TForm_mjjx::*handler)())
{
    if (box->isChecked() == checked)
        return;
    {
        const QSignalBlocker quiet(box);
        box->setChecked(checked);
    }
    (this->*handler)();
}

void TForm_mjjx::restoreOuterGeometry(int left, int top, int width, int height)
{
    // The settings hold the outer frame; Qt sizes the client area. Before the
    // window is first shown its frame is not known yet: the outer size is
    // applied again once it is.
    m_outerToRestore = QRect(left, top, width, height);
    applyOuterGeometry();
}

void TForm_mjjx::applyOuterGeometry()
{
    const QSize frame = frameGeometry().size() - size();
    setMinimumSize(kMinimumOuterSize - frame);
    move(m_outerToRestore->topLeft());
    resize(m_outerToRestore->size() - frame);
    if (isVisible())
        m_outerToRestore.reset();
}

void TForm_mjjx::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_outerToRestore)
        applyOuterGeometry();
}

void TForm_mjjx::baocun()
{
    ADOTable_chshh.edit();
    ADOTable_chshh.setValue(QStringLiteral("索引"), ADOTable_mjjx.sort());
    ADOTable_chshh.setValue(QStringLiteral("指针"), ADOTable_mjjx.rowNumber() - 1);
    const QRect outer = frameGeometry();
    ADOTable_chshh.setValue(QStringLiteral("Left"), outer.x());
    ADOTable_chshh.setValue(QStringLiteral("Top"), outer.y());
    ADOTable_chshh.setValue(QStringLiteral("W"), outer.width());
    ADOTable_chshh.setValue(QStringLiteral("H"), outer.height());
    ADOTable_chshh.post();
}

void TForm_mjjx::closeEvent(QCloseEvent* event)
{
    // Stays open when saving fails: the error reaches the error box and the
    // user can try again.
    const bool saved = boundary::run([this] {
        // What the user typed into the entry is stored before the settings,
        // so that closing never loses it.
        if (ADOTable_mjjx.isOpen())
            ADOTable_mjjx.settle();
        baocun();
    });
    event->setAccepted(saved);
}

void TForm_mjjx::Button_tchClick()
{
    close();
}

bool TForm_mjjx::eventFilter(QObject* watched, QEvent* event)
{
    // A line edit or editor would take Ctrl+A and Ctrl+S for itself; in this
    // window they belong to the menu's save and select-all.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeyCombination combination = key->keyCombination();
        if (widget && widget->window() == this
            && (combination == QKeyCombination(Qt::ControlModifier, Qt::Key_S)
                || combination == QKeyCombination(Qt::ControlModifier, Qt::Key_A))) {
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
