// The notebook window: its data objects and controls, the creation sequence
// that opens the data file and brings back the saved state, and the settings
// save on closing.

#include "windows/main/Unit_mjjx.h"

#include "controls/BusyCursor.h"
#include "controls/DBComboBox.h"
#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBLookupComboBox.h"
#include "controls/DBMemo.h"
#include "controls/ErrorBoundary.h"
#include "controls/FileDrop.h"
#include "controls/SearchHighlighter.h"
#include "store/notebook/NotebookKey.h"
#include "store/engine/ConnectionSettings.h"
#include "store/notebook/GroupList.h"
#include "store/files/Salvage.h"
#include "store/notebook/Schema.h"
#include "windows/base/Application.h"
#include "windows/main/DailyBackupRun.h"
#include "windows/dialogs/EntryConflict.h"
#include "windows/base/ErrorBox.h"
#include "windows/base/FlatStyle.h"
#include "windows/base/InfoMessage.h"
#include "store/engine/StartTrace.h"
#include "windows/base/StayOnTop.h"
#include "windows/base/WindowGeometry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>

#include <utility>

namespace entryColumn = store::schema::entries;
namespace groupColumn = store::schema::groups;
namespace settingColumn = store::schema::settings;

namespace {

// How often a notice waiting for the day's backup looks again.
constexpr int kNoticeWaitMs = 50;

}  // namespace

TForm_mjjx::TForm_mjjx(const QString& dataFile, QWidget* parent)
    : QWidget(parent, Qt::Window), m_dataFile(dataFile)
{
    setObjectName(QStringLiteral("Form_mjjx"));
    // The move-to list never offers the group that lists everything.
    ADOTable_zhdfz.setFilter(store::everyGroupButAllEntriesFilter());
    createControls();
    m_flatStyle = new FlatStyle(this);
    m_flatStyle->applyToControlsOf(this);
    m_stayOnTop = new StayOnTop(this);
    m_geometry = new WindowGeometry(*this, kMinimumOuterSize);
    bindControls();
    connectHandlers();
    createTitleListMenu();
    // Files dropped onto the titles come in where 增加 would add an entry.
    new FileDrop(
        DBGrid_bg->viewport(), [this] { return m_entryList.mayAddEntry() && !isReadOnly(); },
        [this](const QStringList& files) { DBGrid_bgDragDrop(files); });
    qApp->installEventFilter(this);
}

TForm_mjjx::~TForm_mjjx()
{
    qApp->removeEventFilter(this);
    // A backup still running stops; it leaves nothing half made.
    m_backup.reset();
    // The controls go first: they are bound to the views.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void TForm_mjjx::bindControls()
{
    DBLookupComboBox_fz->setDataSource(&DataSource_chshh);
    DBLookupComboBox_fz->setDataField(settingColumn::kGroup);
    DBLookupComboBox_fz->setListSource(&DataSource_fz);
    DBLookupComboBox_fz->setKeyField(groupColumn::kId);
    DBLookupComboBox_fz->setListField(groupColumn::kName);

    DBComboBox_sszd->setDataSource(&DataSource_chshh);
    DBComboBox_sszd->setDataField(settingColumn::kSearchField);
    DBEdit_ssnr->setDataSource(&DataSource_chshh);
    DBEdit_ssnr->setDataField(settingColumn::kSearchText);

    DBGrid_bg->setDataSource(&DataSource_mjjx);
    DBMemo_nr->setDataSource(&DataSource_mjjx);
    DBMemo_nr->setDataField(entryColumn::kText);

    DBLookupComboBox_zhdfz->setDataSource(&DataSource_mjjx);
    DBLookupComboBox_zhdfz->setDataField(entryColumn::kGroup);
    DBLookupComboBox_zhdfz->setListSource(&DataSource_zhdfz);
    DBLookupComboBox_zhdfz->setKeyField(groupColumn::kId);
    DBLookupComboBox_zhdfz->setListField(groupColumn::kName);
    // Choosing a group for an empty list would make an untitled entry.
    DBLookupComboBox_zhdfz->setSelectsOnEmptyRecord(false);

    // Whatever posts the entry (保存, another row, a search, the groups
    // dialog, compaction, closing), a change another program stored first is
    // never written over unasked.
    ADOTable_mjjx.setConflictQuestion([this](const std::vector<store::Value>& theirs) {
        const auto cell = [&](const QString& column) {
            return theirs[std::size_t(ADOTable_mjjx.columnIndex(column))].toText();
        };
        return askAboutEntryConflict(this, cell(entryColumn::kTitle), cell(entryColumn::kText));
    });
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

void TForm_mjjx::FormCreate(const store::ReadProgress& progress, store::ConnectAhead* ahead)
{
    connectToDataFile(ahead, progress);
    store::starttrace::mark("connected");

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
    store::starttrace::mark("read");

    m_geometry->restore(m_settings.windowFrame());
    restoreCheckBox(CheckBox_hh, m_settings.wordWrap(), &TForm_mjjx::showWordWrap, &TForm_mjjx::CheckBox_hhClick);
    restoreCheckBox(CheckBox_qm, m_settings.stayOnTop(), &TForm_mjjx::showStayOnTop, &TForm_mjjx::CheckBox_qmClick);

    FontDialog_zt.restoreFrom(m_settings.font(), screenDotsPerInch());
    giveEditorTheDialogFont();

    ADOTable_mjjx.setSort(m_settings.sort());
    shuaxin();
    DBLookupComboBox_fzClick();
    ADOTable_mjjx.moveBy(m_settings.rowOffset());
    // Reading the views tells whether the file is damaged.
    noteDamage();
    store::starttrace::mark("restored");
}

// What the entry list reads of this window: the group the selector shows and
// the text in the search box; when a post has renewed the search marks, the
// editor shows where their text occurs.
store::EntryList::Window TForm_mjjx::listWindow()
{
    return {
        [this] { return DBLookupComboBox_fz->text(); },
        [this] { return DBEdit_ssnr->text(); },
        [this](const QString& text) { DBMemo_nr->searchHighlighter().setSearchText(text); },
    };
}

QString TForm_mjjx::connectionTextFor(const QString& dataFile, const store::WriteAccess& access)
{
    return store::connectionTextFor(dataFile, store::dataPassword(),
                                    access.writable() ? store::Access::ReadWrite : store::Access::ReadOnly);
}

// A file or a folder that cannot be written is opened for reading only, so
// that the notebook can still be read; the title says so, and the user is
// told once, when the window is first shown.
void TForm_mjjx::connectToDataFile(store::ConnectAhead* ahead, const store::ReadProgress& progress)
{
    const store::WriteAccess access =
        writeAccessProbe ? writeAccessProbe(m_dataFile) : store::writeAccess(m_dataFile);
    ADOConnection_mjjx.setConnectionText(connectionTextFor(m_dataFile, access));
    ADOConnection_mjjx.connect(ahead, progress);

    using Kind = store::WriteAccess::Kind;
    const QString cannotStore = QStringLiteral("笔记本只能查看，所做的修改都无法保存。");
    if (access.kind == Kind::FileReadOnly)
        m_readOnlyNotice = QStringLiteral("数据文件 %1 是只读的：").arg(access.path) + cannotStore;
    else if (access.kind == Kind::FolderReadOnly)
        m_readOnlyNotice = QStringLiteral("数据文件所在的文件夹 %1 不能写入：").arg(access.path) + cannotStore;
    else
        m_readOnlyNotice.clear();
    m_damageNotice.clear();
    m_damageTold = false;
    m_fateTold = store::FileFate::Same;
    m_replacementOffered = {};
    m_replacementDeclined = false;
    showTitle();
}

// The title says when nothing can be stored, and why when the file is damaged
// or gone.
void TForm_mjjx::showTitle()
{
    QString state;
    if (m_fateTold == store::FileFate::Deleted)
        state = QStringLiteral(" [已删除]");
    else if (!m_damageNotice.isEmpty())
        state = QStringLiteral(" [已损坏，只读]");
    else if (!m_readOnlyNotice.isEmpty())
        state = QStringLiteral(" [只读]");
    setWindowTitle(Application::title() + state);
}

void TForm_mjjx::noteDamage()
{
    const std::optional<store::FileDamage> damage = ADOConnection_mjjx.damage();
    if (!damage || !m_damageNotice.isEmpty())
        return;
    const store::UnreadableRows unreadable = store::unreadableRows(*damage);
    QString lost;
    if (unreadable.entries > 0)
        lost = QStringLiteral("有 %1 条记录读不出来").arg(unreadable.entries);
    else if (unreadable.entries < 0)
        lost = QStringLiteral("有些记录读不出来，读不出的条数无法知道");
    else
        lost = QStringLiteral("所有记录都读出来了");
    if (unreadable.otherRows != 0)
        lost += QStringLiteral("，分组或设置也有读不出来的");
    m_damageNotice = QStringLiteral("数据文件 %1 已损坏%2。%3，能读出的都显示出来了。\n\n"
                                    "笔记本只能查看，不会再写入这个文件。"
                                    "“修复…”把能读出的内容存到它旁边的一个新数据文件里，原来的文件不动。")
                         .arg(m_dataFile, damage->what.isEmpty() ? QString() : QStringLiteral("（%1）").arg(damage->what),
                              lost);
    showTitle();
}

// One message with the offer of a repaired copy.
void TForm_mjjx::tellDamage()
{
    if (m_damageNotice.isEmpty() || m_damageTold)
        return;
    m_damageTold = true;
    QMessageBox box(QMessageBox::Warning, Application::title(), m_damageNotice, QMessageBox::Ok, this);
    QPushButton* repair = box.addButton(QStringLiteral("修复…"), QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    if (box.clickedButton() == repair)
        repairDataFile();
}

void TForm_mjjx::repairDataFile()
{
    const QString password = ADOConnection_mjjx.settings().password;
    store::SalvageResult made;
    {
        const BusyCursor busy;
        made = store::salvageDataFile(m_dataFile, password);
    }
    QString lost = made.entriesLost == 0   ? QStringLiteral("没有丢失记录")
                   : made.entriesLost < 0 ? QStringLiteral("有些记录读不出来，没有存进去")
                                          : QStringLiteral("%1 条记录读不出来，没有存进去").arg(made.entriesLost);
    infoMessage(this, QStringLiteral("修复的数据文件已存为 %1：其中有 %2 条记录，%3。它通过了完整性检查；"
                                     "原来的数据文件没有改动。要使用它，请退出程序，把它改名为 %4。")
                          .arg(made.path)
                          .arg(made.entriesKept)
                          .arg(lost, QFileInfo(m_dataFile).fileName()));
}

void TForm_mjjx::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // After the activation is over, so that a message stands over the window.
        QMetaObject::invokeMethod(
            this, [this] { boundary::run([this] { checkDataFile(); }); }, Qt::QueuedConnection);
    }
}

void TForm_mjjx::checkDataFile()
{
    if (!ADOConnection_mjjx.isConnected() || m_checkingFile)
        return;
    m_checkingFile = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_checkingFile};
    const store::FileFate fate = ADOConnection_mjjx.fileFate();
    // A replacement is offered once; again when another file stands there,
    // or, after an offer taken that did not open, when the same file has been
    // written further: a sync tool had not finished the copy.
    const store::FileIdentity atPath =
        fate == store::FileFate::Replaced ? store::fileIdentity(m_dataFile) : store::FileIdentity{};
    const bool anotherFile = !atPath.sameFile(m_replacementOffered);
    if (fate != m_fateTold || anotherFile || (!m_replacementDeclined && atPath != m_replacementOffered)) {
        m_fateTold = fate;
        m_replacementOffered = atPath;
        m_replacementDeclined = false;
        showTitle();
        if (fate == store::FileFate::Deleted) {
            infoMessage(this, QStringLiteral("数据文件 %1 已被删除：以后所做的修改都无法保存。"
                                             "可以照常关闭程序。").arg(m_dataFile));
            return;
        }
        if (fate == store::FileFate::Replaced) {
            QMessageBox box(QMessageBox::Question, Application::title(),
                            QStringLiteral("数据文件 %1 已被另一个程序替换。\n\n打开替换它的文件吗？"
                                           "正在编辑的内容会留下，再存入新的文件。")
                                .arg(m_dataFile),
                            QMessageBox::Yes | QMessageBox::No, this);
            box.setDefaultButton(QMessageBox::Yes);
            if (box.exec() == QMessageBox::Yes)
                reopenReplacedFile();
            else
                m_replacementDeclined = true;
            return;
        }
    }
    noteDamage();
    tellDamage();
}

// A box whose state changes runs its handler, as a click does; an error in it
// ends the creation sequence. A notebook that can only be read shows the
// state without storing it again.
void TForm_mjjx::restoreCheckBox(QCheckBox* box, bool checked, void (TForm_mjjx::*show)(),
                                 void (TForm_mjjx::*handler)())
{
    if (box->isChecked() == checked)
        return;
    {
        const QSignalBlocker quiet(box);
        box->setChecked(checked);
    }
    (this->*(isReadOnly() ? show : handler))();
}

void TForm_mjjx::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_damageNotice.isEmpty() && !m_damageTold) {
        QMetaObject::invokeMethod(
            this, [this] { boundary::run([this] { tellDamage(); }); }, Qt::QueuedConnection);
        return;
    }
    if (!m_readOnlyNotice.isEmpty() && !m_readOnlyToldOnce) {
        m_readOnlyToldOnce = true;
        tellOnceShown(m_readOnlyNotice);
        return;
    }
    if (!m_noticesWhenShown.isEmpty())
        tellOnceShown({});
}

// Says `notice` in a message over the window: once the window is on the
// screen, so that the message stands over it. What is to be said at start
// (a notebook that can only be read, a backup that failed) is said in one
// message, once the day's backup has finished.
void TForm_mjjx::tellOnceShown(const QString& notice)
{
    if (!notice.isEmpty())
        m_noticesWhenShown << notice;
    if (!isVisible() || m_noticesWhenShown.isEmpty())
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            boundary::run([this] {
                if (isBackingUp()) {
                    QTimer::singleShot(kNoticeWaitMs, this, [this] { boundary::run([this] { tellOnceShown({}); }); });
                    return;
                }
                const QStringList notices = std::exchange(m_noticesWhenShown, {});
                if (!notices.isEmpty())
                    infoMessage(this, notices.join(QStringLiteral("\n\n")));
            });
        },
        Qt::QueuedConnection);
}

void TForm_mjjx::baocun()
{
    m_settings.storeWindowState(m_geometry->toSave(), ADOTable_mjjx.sort(), ADOTable_mjjx.rowNumber());
}

// Closing always ends the program, unless the user chooses to keep an entry
// edit that cannot be stored.
void TForm_mjjx::closeEvent(QCloseEvent* event)
{
    // Without a connection (the window could not come back after a
    // compaction) there is nothing to save and nothing pending.
    if (!ADOTable_chshh.isOpen()) {
        event->accept();
        return;
    }
    bool closing = false;
    boundary::run([&] { closing = storeOrGiveUpEntryEdit(); });
    if (!closing) {
        event->ignore();
        return;
    }
    boundary::run([this] { saveSettingsOnClosing(); });
    event->accept();
}

// Stores a change typed into the current entry. A list of search marks that
// could not follow it is no loss: the entry is stored.
void TForm_mjjx::storeEntryEdit()
{
    try {
        ADOTable_mjjx.settle();
    } catch (const store::ListNotRenewed&) {
    }
}

// What the user typed into an entry is stored before the settings, so that
// closing never loses it unasked. When it cannot be stored (a file that can
// only be read, a full disk), the user decides: give it up and end, or keep
// the window open with the text still there.
bool TForm_mjjx::storeOrGiveUpEntryEdit()
{
    if (!ADOTable_mjjx.isOpen())
        return true;
    QString why;
    try {
        ADOTable_mjjx.settle();
        return true;
    } catch (const store::ListNotRenewed&) {
        // The entry is stored; only the list of search marks did not follow.
        return true;
    } catch (const store::PostWithheld&) {
        // Another program changed the entry and the user keeps editing it.
        return false;
    } catch (const store::DataError& error) {
        why = error.message();
    }
    const QString question = QStringLiteral("这条记录的修改无法保存：%1\n\n放弃这些修改并退出吗？")
                                 .arg(errorbox::withFullStop(why));
    QMessageBox box(QMessageBox::Question, Application::title(), question, QMessageBox::Yes | QMessageBox::No,
                    this);
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes)
        return false;
    ADOTable_mjjx.cancel();
    return true;
}

// The settings are the window's place, the sort and the position: when they
// cannot be written, the user is told, and the program ends all the same
// rather than never.
void TForm_mjjx::saveSettingsOnClosing()
{
    // A damaged file is never written, and a deleted one cannot be: nothing
    // pretends to be saved.
    if (ADOConnection_mjjx.isDamaged() || ADOConnection_mjjx.fileFate() != store::FileFate::Same)
        return;
    try {
        baocun();
    } catch (const store::DataError& error) {
        throw store::DataError(QStringLiteral("窗口的设置没能保存，程序照常退出：%1").arg(error.message()));
    }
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
