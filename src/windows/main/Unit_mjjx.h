#pragma once

#include "store/notebook/NotebookConnection.h"
#include "store/files/Compaction.h"
#include "store/engine/Connection.h"
#include "store/views/DataSource.h"
#include "store/notebook/EntryList.h"
#include "store/notebook/Schema.h"
#include "store/notebook/SettingsRow.h"
#include "store/views/TableView.h"
#include "store/engine/WriteAccess.h"
#include "windows/dialogs/FontDialog.h"

#include <QRect>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
class DailyBackupRun;
class FlatStyle;
class StayOnTop;
class WindowGeometry;

// The notebook window. It owns, for the whole run, the connection to the data
// file, the five table views and every control; the dialogs work through its
// views. The notebook's rules are the store's (the entry list, the settings
// row, the group list): its handlers call them. They are spread over the
// Unit_mjjx_*.cpp files by what they do.
class TForm_mjjx : public QWidget {
    Q_OBJECT
public:
    // The window works on the notebook in `dataFile`; the start finds it.
    explicit TForm_mjjx(const QString& dataFile, QWidget* parent = nullptr);
    ~TForm_mjjx() override;

    // Data objects.
    store::NotebookConnection ADOConnection_mjjx;
    store::TableView ADOTable_yhb{ADOConnection_mjjx, store::schema::kUsersTable};
    store::TableView ADOTable_chshh{ADOConnection_mjjx, store::schema::kSettingsTable};
    store::TableView ADOTable_mjjx{ADOConnection_mjjx, store::schema::kEntriesTable};
    store::TableView ADOTable_fz{ADOConnection_mjjx, store::schema::kGroupsTable};
    store::TableView ADOTable_zhdfz{ADOConnection_mjjx, store::schema::kGroupsTable};
    store::DataSource DataSource_yhb{&ADOTable_yhb};
    store::DataSource DataSource_chshh{&ADOTable_chshh};
    store::DataSource DataSource_mjjx{&ADOTable_mjjx};
    store::DataSource DataSource_fz{&ADOTable_fz};
    store::DataSource DataSource_zhdfz{&ADOTable_zhdfz};
    FontDialog FontDialog_zt;

    // Controls, in tab order.
    DBLookupComboBox* DBLookupComboBox_fz;
    QPushButton* Button_zj;
    QPushButton* Button_shch;
    QPushButton* Button_bc;
    QCheckBox* CheckBox_hh;
    QCheckBox* CheckBox_qm;
    QPushButton* Button_fz;
    QPushButton* Button_zt;
    QPushButton* Button_ys;
    QPushButton* Button_yh;
    QPushButton* Button_mm;
    QPushButton* Button_gy;
    QPushButton* Button_tch;
    DBGrid* DBGrid_bg;
    DBLookupComboBox* DBLookupComboBox_zhdfz;
    DBComboBox* DBComboBox_sszd;
    DBEdit* DBEdit_ssnr;
    DBMemo* DBMemo_nr;
    QLabel* Label_fz;
    QLabel* Label_zd;
    QLabel* Label_ss;
    QLabel* Label_bh;
    QMenuBar* MainMenu;
    QMenu* menu;
    QAction* menu_bc;
    QAction* menu_qx;
    QAction* menu_xyg;
    QAction* menu_shyg;
    // The title list's context menu.
    QMenu* PopupMenu_bg;
    QAction* menu_dch;
    QAction* menu_dr;
    QAction* menu_xf;  // 修复…, shown while the notebook is known to be damaged

    // True while the list was made by the group filter; false after a search
    // with a text. Adding an entry is refused while it is false.
    bool isGroupView() const { return m_entryList.isGroupList(); }

    // Start-up and end. `progress` hears how the reading of the entries goes;
    // `ahead`, begun with connectionTextFor(), has been opening the data file
    // meanwhile.
    void FormCreate(const store::ReadProgress& progress = {}, store::ConnectAhead* ahead = nullptr);
    // How the window opens its data file, which can or cannot be written.
    static QString connectionTextFor(const QString& dataFile, const store::WriteAccess& access);
    void baocun();

    // The entry list.
    void DBLookupComboBox_fzClick();
    void shuaxin();
    void DBGrid_bgTitleClick();

    // Entry editing.
    void Button_zjClick();
    void Button_shchClick();
    void Button_bcClick();
    void menu_bcClick();
    void menu_qxClick();
    void DBMemo_nrDblClick();
    void DBEdit_ssnrDblClick();
    void DBGrid_bgExit();
    void DBLookupComboBox_zhdfzClick();

    // Search.
    void DBEdit_ssnrClick();
    void DBEdit_ssnrKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void menu_xygClick();
    void menu_shygClick();

    // Plain files: the notebook out as files, files in as entries.
    void DBGrid_bgContextMenu(const QPoint& at);
    void menu_dchClick();
    void menu_drClick();
    void DBGrid_bgDragDrop(const QStringList& files);
    // Adds the files as entries of the shown group, all or none; nothing
    // happens where 增加 would do nothing.
    void importFiles(const QStringList& files);

    // How long an export or an import runs before its progress shows. Tests
    // that do not look at the progress set it beyond their run, so that a
    // slow machine shows them no window they do not answer.
    std::chrono::milliseconds fileWorkProgressDelay{500};

    // Starts the day's backup of the notebook, off the user-interface thread;
    // a failure is told once, over the window, and changes nothing else.
    void startDailyBackup();
    bool isBackingUp() const;

    // View settings.
    void Button_ztClick();
    void CheckBox_hhClick();
    void CheckBox_qmClick();

    // Layout.
    void FormResize();

    // Command buttons.
    void Button_ysClick();
    void Button_fzClick();
    void Button_yhClick();
    void Button_mmClick();
    void Button_gyClick();
    void Button_tchClick();

    // Handed to the file compaction of Button_ysClick, which calls it within
    // each of its steps; empty in the program. Tests fail a step through it.
    store::CompactionProbe compactionProbe;

    // Whether the data file can be written, asked by the creation sequence;
    // empty in the program, which asks the system (store::writeAccess).
    // Tests answer in its place: as root every file can be written.
    std::function<store::WriteAccess(const QString& dataFile)> writeAccessProbe;
    // True when the data file or its folder cannot be written: the notebook
    // is open for reading only, its title says so, and every store fails
    // with a message that says why.
    bool isReadOnly() const { return ADOConnection_mjjx.isConnected() && ADOConnection_mjjx.isReadOnly(); }
    // What the user is told once, when the window is first shown, about a
    // notebook that can only be read; empty when it can be written.
    QString readOnlyNotice() const { return m_readOnlyNotice; }

    // What the user is told once about a damaged notebook (what is wrong,
    // how many entries could not be read, the offer of a repaired copy);
    // empty while the file is not known to be damaged.
    QString damageNotice() const { return m_damageNotice; }
    // Makes the repaired copy of a damaged notebook beside it and says what
    // it holds ("修复…" in the damage notice).
    void repairDataFile();
    // Looks whether the data file is still the one opened and, once, says
    // what became of it: a damaged file, a file another program put in its
    // place (the window then offers to open it), a deleted one. Run whenever
    // the window becomes active.
    void checkDataFile();

    // The smallest outer size of the window.
    static constexpr QSize kMinimumOuterSize{425, 231};

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void bindControls();
    void connectHandlers();
    void connectToDataFile(store::ConnectAhead* ahead, const store::ReadProgress& progress = {});
    void restoreCheckBox(QCheckBox* box, bool checked, void (TForm_mjjx::*show)(), void (TForm_mjjx::*handler)());
    void showWordWrap();
    void showStayOnTop();
    void storeEntryEdit();
    bool storeOrGiveUpEntryEdit();
    void saveSettingsOnClosing();
    void showTitle();
    void noteDamage();
    void tellDamage();
    // The window built again on a file that replaced the data file.
    struct TypedEntry;
    void reopenReplacedFile();
    std::optional<TypedEntry> takeTypedEntry();
    void putBackTypedEntry(const TypedEntry& typed);
    void keepAsNewEntry(const TypedEntry& typed, const QString& why);
    [[noreturn]] void keepOnClipboard(const TypedEntry& typed, const QString& why);
    void showGroupWithId(qint64 id);
    store::EntryList::Window listWindow();
    qreal screenDotsPerInch() const;
    void giveEditorTheDialogFont();
    void createTitleListMenu();
    void tellOnceShown(const QString& notice);

    QString m_dataFile;
    store::SettingsRow m_settings{ADOTable_chshh};
    store::EntryList m_entryList{ADOTable_mjjx, ADOTable_fz, listWindow()};
    QString m_readOnlyNotice;
    bool m_readOnlyToldOnce = false;
    QString m_damageNotice;
    bool m_damageTold = false;
    store::FileFate m_fateTold = store::FileFate::Same;
    store::FileIdentity m_replacementOffered;  // the file last offered in place of the data file
    bool m_replacementDeclined = false;
    bool m_checkingFile = false;
    QStringList m_noticesWhenShown;
    std::unique_ptr<DailyBackupRun> m_backup;
    StayOnTop* m_stayOnTop;
    WindowGeometry* m_geometry;  // place and size, saved and restored as the outer frame
    FlatStyle* m_flatStyle;
};
