#include "controls/DBEdit.h"
#include "controls/DBGrid.h"
#include "controls/DBMemo.h"
#include "store/notebook/Schema.h"
#include "support/ModalAnswerer.h"
#include "support/NotebookWindow.h"
#include "support/SmallNotebook.h"
#include "support/TestMain.h"
#include "windows/dialogs/Unit_dl.h"
#include "windows/dialogs/Unit_fz.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace settingColumn = store::schema::settings;

namespace {

// Every wait on fcitx5 or the X server ends after this long.
constexpr int kWaitMs = 15000;

// Runs xdotool: its key and pointer events reach the program as the user's
// do, through the X server, and the keys through fcitx5.
bool xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished();
        qWarning() << "xdotool did not finish:" << arguments;
        return false;
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        qWarning() << "xdotool failed:" << arguments << tool.readAllStandardError();
        return false;
    }
    return true;
}

bool typeLetters(const QString& letters)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), letters});
}

bool pressKey(const QString& key)
{
    return xdotool({QStringLiteral("key"), key});
}

bool clickAt(QPoint global)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                    QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool click(QWidget* widget)
{
    return clickAt(widget->mapToGlobal(widget->rect().center()));
}

bool clickRow(DBGrid* grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    return clickAt(grid->viewport()->mapToGlobal(cell.center()));
}

// The close box at the right end of the window manager's title bar.
bool clickCloseBox(QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const int titleBar = window->geometry().top() - frame.top();
    return clickAt({frame.right() - 10, frame.top() + titleBar / 2});
}

// Makes a window that is shown the active one, as a click on it would, and
// waits until it is.
bool activate(QWidget* window)
{
    if (QTest::qWaitForWindowActive(window, 2000))
        return true;
    return xdotool({QStringLiteral("windowactivate"), QString::number(window->winId())})
        && QTest::qWaitForWindowActive(window, kWaitMs);
}

// fcitx5's input contexts: one for each window that had the focus.
struct InputContext {
    QString id;
    bool focus = false;
    bool enabled = false;  // the focus takes input methods
};

QList<InputContext> inputContexts()
{
    QProcess bus;
    bus.start(QStringLiteral("dbus-send"), {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                            QStringLiteral("--dest=org.fcitx.Fcitx5"), QStringLiteral("/controller"),
                                            QStringLiteral("org.fcitx.Fcitx.Controller1.DebugInfo")});
    if (!bus.waitForFinished(5000))
        return {};
    // "IC [id] program:... frontend:dbus cap:<hex> focus:<0|1>"; the
    // capability "disable" is bit 40.
    static const QRegularExpression line(QStringLiteral("IC \\[(\\w+)\\].* cap:([0-9a-f]+) focus:([01])"));
    QList<InputContext> contexts;
    for (const QString& text : QString::fromUtf8(bus.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            contexts.append({match.captured(1), match.captured(3) == QLatin1String("1"),
                             !(match.captured(2).toULongLong(nullptr, 16) & (1ULL << 40))});
    }
    return contexts;
}

QStringList inputContextIds()
{
    QStringList ids;
    for (const InputContext& context : inputContexts())
        ids << context.id;
    return ids;
}

// Waits until fcitx5 composes for `control`, which has the focus: its
// window's input context has the focus, and fcitx5 knows that the control
// takes input methods. The front end makes a window's context when the window
// first has the focus, and tells fcitx5 of a new focus a moment after it
// moves; a key typed before that goes past fcitx5. Its version 5.0 may also
// never tell a context that it has the focus when the context was made while
// the focus moved: the control then gives the focus up and takes it again,
// as a second click would. A context among `stale` does not count (that of a
// window that lost the focus and may not have said so yet).
bool fcitx5ComposesFor(QWidget* control, const QStringList& stale = {})
{
    if (!QTest::qWaitFor([&] { return control->hasFocus(); }, kWaitMs))
        return false;
    const auto composes = [&] {
        const QList<InputContext> contexts = inputContexts();
        return std::any_of(contexts.begin(), contexts.end(), [&](const InputContext& context) {
            return context.focus && context.enabled && !stale.contains(context.id);
        });
    };
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (QTest::qWaitFor(composes, 3000))
            return true;
        control->clearFocus();
        control->setFocus();
    }
    return false;
}

// fcitx5's panel with the candidates, on the screen.
bool candidateWindowShown()
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--name"), QStringLiteral("^Fcitx5 Input Window$")});
    tool.waitForFinished(10000);
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QString withoutSpaces(QString text)
{
    return text.remove(QLatin1Char(' '));
}

bool isChinese(const QString& text)
{
    static const QRegularExpression chinese(QStringLiteral("^[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]+$"));
    return chinese.match(text).hasMatch();
}

// What fcitx5 delivers to the focus: the text it is composing now, and what
// it committed since the last look.
class Delivered : public QObject {
public:
    Delivered() { qApp->installEventFilter(this); }
    ~Delivered() override { qApp->removeEventFilter(this); }

    QString composing() const { return withoutSpaces(m_preedit); }
    QString takeCommitted() { return std::exchange(m_committed, QString()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::InputMethod && watched == QGuiApplication::focusObject()) {
            const auto* delivered = static_cast<QInputMethodEvent*>(event);
            m_preedit = delivered->preeditString();
            m_committed += delivered->commitString();
        }
        return false;
    }

private:
    QString m_preedit;
    QString m_committed;
};

// The entries as the file holds them, "title:text" by id, without the spaces
// that fcitx5 puts between syllables of pinyin.
QStringList storedEntries(TestNotebook& notebook)
{
    QStringList entries;
    for (const QString& entry : storedTitlesAndTexts(notebook))
        entries << withoutSpaces(entry);
    return entries;
}

enum class Control { Editor, TitleCell, SearchBox };
enum class Click { Add, Delete, OtherRow };

}  // namespace

Q_DECLARE_METATYPE(Control)
Q_DECLARE_METATYPE(Click)

// Chinese typed through a real fcitx5 with its pinyin engine, by real X key
// and pointer events, into the notebook window and the groups dialog; what
// was stored is read back from the file. Runs under with_fcitx5.sh, which
// starts the display, the window manager, D-Bus and fcitx5.
class RealPinyinTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Delivered> m_delivered;

    // 甲, 乙 and 丙 in group 工作; the window opens on 乙, active, so that
    // the keys reach it. Null (with a warning) when it does not come so.
    static std::unique_ptr<TForm_mjjx> openNotebook(TestNotebook& notebook)
    {
        fillThreeEntries(notebook);
        notebook.setSetting(settingColumn::kLeft, 40);
        notebook.setSetting(settingColumn::kTop, 40);
        const QStringList before = inputContextIds();
        auto window = testsupport::openNotebookWindow(notebook);
        if (!activate(window.get())) {
            qWarning("the notebook window did not become active");
            return nullptr;
        }
        // Made while the focus is on a control without input methods, the
        // window's context is never told of a later focus that has them
        // until it is there (fcitx5's Qt front end 5.0).
        if (!QTest::qWaitFor([&] { return inputContextIds() != before; }, kWaitMs)) {
            qWarning("fcitx5 made no input context for the notebook window");
            return nullptr;
        }
        return window;
    }

    // Puts the focus into the control as the user does, by a click (in the
    // editor after the end of the text), and waits until fcitx5 composes
    // there.
    static bool enter(TForm_mjjx& window, Control control)
    {
        QWidget* focus = nullptr;
        bool clicked = false;
        switch (control) {
        case Control::Editor: {
            focus = window.DBMemo_nr;
            QWidget* text = window.DBMemo_nr->viewport();
            clicked = clickAt(text->mapToGlobal(QPoint(text->width() / 2, text->height() - 10)));
            break;
        }
        case Control::TitleCell:
            focus = window.DBGrid_bg;
            clicked = clickRow(window.DBGrid_bg, 1);
            break;
        case Control::SearchBox:
            focus = window.DBEdit_ssnr;
            clicked = click(window.DBEdit_ssnr);
            break;
        }
        return clicked && fcitx5ComposesFor(focus);
    }

    // Types pinyin and waits until fcitx5 shows it being composed.
    bool compose(const QString& pinyin)
    {
        return typeLetters(pinyin) && QTest::qWaitFor([&] { return m_delivered->composing() == pinyin; }, kWaitMs);
    }

    // Presses `key` (a candidate's, or a punctuation mark) and returns what
    // fcitx5 commits for it.
    QString choose(const QString& key)
    {
        m_delivered->takeCommitted();
        QString committed;
        if (pressKey(key) && !QTest::qWaitFor([&] { return !(committed += m_delivered->takeCommitted()).isEmpty(); }, kWaitMs))
            qWarning() << "fcitx5 committed nothing for" << key;
        return committed;
    }

    // fcitx5 composes nothing where the focus is: a new letter starts a
    // composition of its own, which Escape gives up.
    bool composesAfresh()
    {
        return compose(QStringLiteral("a")) && pressKey(QStringLiteral("Escape"))
            && QTest::qWaitFor([&] { return m_delivered->composing().isEmpty(); }, kWaitMs);
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || qgetenv("QT_IM_MODULE") != "fcitx")
            QSKIP("needs a display with fcitx5: runs under tests/inputmethod/with_fcitx5.sh");
        m_delivered = std::make_unique<Delivered>();
        // The pinyin engine loads when it first composes.
        QLineEdit box;
        box.show();
        QVERIFY(activate(&box));
        QVERIFY2(fcitx5ComposesFor(&box), "fcitx5 made no input context for a Qt window: is its Qt 6 front end loaded?");
        QVERIFY(typeLetters(QStringLiteral("a")));
        QVERIFY2(QTest::qWaitFor([&] { return m_delivered->composing() == QLatin1String("a"); }, 30000),
                 qPrintable("fcitx5 composes nothing in a Qt line edit, which holds: " + box.text()));
        QVERIFY(pressKey(QStringLiteral("Escape")));
        QTRY_VERIFY_WITH_TIMEOUT(m_delivered->composing().isEmpty(), kWaitMs);
        QCOMPARE(box.text(), QString());
    }
    void cleanupTestCase() { m_delivered.reset(); }
    void init() { testsupport::takeReportedErrors(); }
    void cleanup() { QVERIFY(testsupport::takeReportedErrors().isEmpty()); }

    // A word chosen from the candidates by space or by its number, and
    // Chinese punctuation after it, is what is stored.
    void choosingAWord_data()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<QString>("key");
        QTest::newRow("editor, space") << Control::Editor << "space";
        QTest::newRow("editor, digit") << Control::Editor << "1";
        QTest::newRow("title cell") << Control::TitleCell << "space";
        QTest::newRow("search box") << Control::SearchBox << "space";
    }
    void choosingAWord()
    {
        QFETCH(Control, control);
        QFETCH(QString, key);
        TestNotebook notebook;
        auto window = openNotebook(notebook);
        QVERIFY(window);
        QVERIFY(enter(*window, control));

        QVERIFY(compose(QStringLiteral("xuexi")));
        const QString word = choose(key);
        QVERIFY2(isChinese(word), qPrintable(word));
        QCOMPARE(choose(QStringLiteral("comma")), QStringLiteral("，"));
        const QString typed = word + QStringLiteral("，");

        switch (control) {
        case Control::Editor:
            QVERIFY(pressKey(QStringLiteral("ctrl+s")));
            QTRY_COMPARE_WITH_TIMEOUT(storedEntries(notebook)[1], QStringLiteral("乙:二") + typed, kWaitMs);
            break;
        case Control::TitleCell:
            QVERIFY(pressKey(QStringLiteral("ctrl+s")));
            QTRY_COMPARE_WITH_TIMEOUT(storedEntries(notebook)[1], typed + QStringLiteral(":二"), kWaitMs);
            break;
        case Control::SearchBox:
            // The search runs on Enter; the search text is kept as the
            // window closes.
            QVERIFY(pressKey(QStringLiteral("Return")));
            QTRY_COMPARE_WITH_TIMEOUT(window->DBGrid_bg->model()->rowCount(), 0, kWaitMs);
            QVERIFY(window->close());
            QCOMPARE(notebook.setting(settingColumn::kSearchText).toText(), typed);
            break;
        }
    }

    // A click on a button or on another row while pinyin is still being
    // composed: fcitx5 hands over the pinyin as it stands, into the entry it
    // was typed in, before the click does anything; its candidate window
    // closes, and nothing of it is left to arrive anywhere else.
    void clickingWhileComposing_data()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<Click>("action");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("editor, 增加") << Control::Editor << Click::Add
                                     << QStringList{"甲:一", "乙:二xiexie", "丙:三", "标题:"};
        QTest::newRow("editor, 删除") << Control::Editor << Click::Delete << QStringList{"甲:一", "丙:三"};
        QTest::newRow("editor, another row")
            << Control::Editor << Click::OtherRow << QStringList{"甲:一", "乙:二xiexie", "丙:三"};
        QTest::newRow("title cell, 增加") << Control::TitleCell << Click::Add
                                         << QStringList{"甲:一", "xiexie:二", "丙:三", "标题:"};
        QTest::newRow("title cell, 删除") << Control::TitleCell << Click::Delete << QStringList{"甲:一", "丙:三"};
        QTest::newRow("title cell, another row")
            << Control::TitleCell << Click::OtherRow << QStringList{"甲:一", "xiexie:二", "丙:三"};
    }
    void clickingWhileComposing()
    {
        QFETCH(Control, control);
        QFETCH(Click, action);
        QFETCH(QStringList, stored);
        TestNotebook notebook;
        auto window = openNotebook(notebook);
        QVERIFY(window);
        QVERIFY(enter(*window, control));
        QVERIFY(compose(QStringLiteral("xiexie")));
        QVERIFY(candidateWindowShown());

        const int rows = window->ADOTable_mjjx.rowCount();
        switch (action) {
        case Click::Add:
            QVERIFY(click(window->Button_zj));
            QTRY_COMPARE_WITH_TIMEOUT(window->ADOTable_mjjx.rowCount(), rows + 1, kWaitMs);
            break;
        case Click::Delete:
            QVERIFY(click(window->Button_shch));
            QTRY_COMPARE_WITH_TIMEOUT(window->ADOTable_mjjx.rowCount(), rows - 1, kWaitMs);
            break;
        case Click::OtherRow:
            // The row above: fcitx5's candidates cover the rows below.
            QVERIFY(clickRow(window->DBGrid_bg, 0));
            QTRY_COMPARE_WITH_TIMEOUT(window->ADOTable_mjjx.rowNumber(), 1, kWaitMs);
            break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!candidateWindowShown(), kWaitMs);
        QVERIFY(composesAfresh());
        QVERIFY(pressKey(QStringLiteral("ctrl+s")));
        QTRY_COMPARE_WITH_TIMEOUT(storedEntries(notebook), stored, kWaitMs);
    }

    // Storing with pinyin still being composed stores the word chosen before
    // it, never the pinyin.
    void storingWhileComposing_data()
    {
        QTest::addColumn<bool>("closeBox");  // otherwise Ctrl+S
        QTest::newRow("Ctrl+S") << false;
        QTest::newRow("close box") << true;
    }
    void storingWhileComposing()
    {
        QFETCH(bool, closeBox);
        TestNotebook notebook;
        auto window = openNotebook(notebook);
        QVERIFY(window);
        QVERIFY(enter(*window, Control::Editor));
        QVERIFY(compose(QStringLiteral("nihao")));
        const QString word = choose(QStringLiteral("space"));
        QVERIFY2(isChinese(word), qPrintable(word));
        QVERIFY(compose(QStringLiteral("shijie")));

        if (closeBox) {
            QVERIFY(clickCloseBox(window.get()));
            QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), kWaitMs);
        } else {
            QVERIFY(pressKey(QStringLiteral("ctrl+s")));
            QTRY_VERIFY_WITH_TIMEOUT(!window->ADOTable_mjjx.isEditing(), kWaitMs);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!candidateWindowShown(), kWaitMs);
        QCOMPARE(storedEntries(notebook), (QStringList{"甲:一", "乙:二" + word, "丙:三"}));
    }

    // A group's new name typed in the groups dialog: chosen and stored, or
    // still being composed as the dialog closes by 返回 or its close box. The
    // program goes on, and a name not stored stays "分组".
    void groupName_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("chosen, 保存") << "保存";
        QTest::newRow("composing, 返回") << "返回";
        QTest::newRow("composing, close box") << "close box";
    }
    void groupName()
    {
        QFETCH(QString, ending);
        TestNotebook notebook;
        auto window = openNotebook(notebook);
        QVERIFY(window);
        const QStringList groups = storedGroups(notebook);
        QPointer<TForm_fz> closed;
        QString word;
        // The notebook window's context until it hears that it lost the focus.
        const QStringList stale = inputContextIds();
        testsupport::ModalAnswerer answerer({}, kWaitMs);
        answerer.expect<TForm_fz>([&](TForm_fz& dialog) {
            closed = &dialog;
            QVERIFY(activate(&dialog));
            QVERIFY(click(dialog.Button_zj));
            QTRY_COMPARE_WITH_TIMEOUT(dialog.DBGrid_fz->model()->rowCount(), groups.size() + 1, kWaitMs);
            QVERIFY(fcitx5ComposesFor(dialog.DBGrid_fz, stale));
            QVERIFY(compose(QStringLiteral("xuexi")));
            if (ending == QLatin1String("保存")) {
                word = choose(QStringLiteral("space"));
                QVERIFY(click(dialog.Button_bc));
                QTRY_VERIFY_WITH_TIMEOUT(!window->ADOTable_fz.isEditing(), kWaitMs);
                QVERIFY(click(dialog.Button_fh));
            } else if (ending == QLatin1String("返回")) {
                QVERIFY(click(dialog.Button_fh));
            } else {
                QVERIFY(clickCloseBox(&dialog));
            }
            // Closed, it is freed as soon as the events run.
            QTRY_VERIFY_WITH_TIMEOUT(!closed || !closed->isVisible(), kWaitMs);
        });
        QVERIFY(click(window->Button_fz));
        QVERIFY(answerer.waitUntilAnswered());
        QTRY_VERIFY_WITH_TIMEOUT(!closed, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!candidateWindowShown(), kWaitMs);
        if (!word.isEmpty())
            QVERIFY2(isChinese(word), qPrintable(word));
        QCOMPARE(storedGroups(notebook), groups + QStringList{"2:" + (word.isEmpty() ? QStringLiteral("分组") : word)});
        // Typing goes on in the notebook window.
        QVERIFY(enter(*window, Control::Editor));
        QVERIFY(composesAfresh());
    }

    // The password is typed with pinyin on, as it is in every box: the login
    // window's password box keeps fcitx5 out (it tells it that the text is
    // hidden), so the letters and digits arrive as they are and let the user in.
    void passwordTypedWithPinyinOn()
    {
        TestNotebook notebook;
        // The digest of "abc123" (tests/access/digests.py).
        notebook.exec(QStringLiteral("UPDATE 用户表 SET 密码 = 'K7ghte7kxijw58fklp7R'"));
        TForm_mjjx window(notebook.dataFile());
        window.FormCreate();
        testsupport::ModalAnswerer answerer;  // a wrong password's message fails below
        QPointer<TForm_dl> login = new TForm_dl(window.ADOTable_yhb, &window, nullptr, [] {});
        QTRY_VERIFY_WITH_TIMEOUT(login && login->isVisible(), kWaitMs);
        QVERIFY(activate(login));
        QVERIFY(fcitx5ComposesFor(login->Edit_mm));

        QVERIFY(typeLetters(QStringLiteral("abc123")));
        QVERIFY(pressKey(QStringLiteral("Return")));
        QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), kWaitMs);
        QVERIFY(answerer.messages().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!login, kWaitMs);
    }
};

MJJX_TEST(RealPinyinTest)
#include "RealPinyinTest.moc"
