#include "support/TestMain.h"

#include <QMap>
#include <QProcess>
#include <QTest>

namespace {

struct Layout {
    QString ratio;
    QMap<QString, QString> controls;  // "<window> <control>" -> "x y width height visible"
};

// The layout of the program's windows as the probe prints it, started with
// the scale factor set before its application object exists.
Layout probeLayout(const QString& scaleFactor)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), scaleFactor);
    // Nothing else may scale: the screens' own factors, or a rounding policy
    // that would turn 2 into something else.
    environment.remove(QStringLiteral("QT_SCREEN_SCALE_FACTORS"));
    environment.remove(QStringLiteral("QT_SCALE_FACTOR_ROUNDING_POLICY"));
    environment.remove(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"));
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(LAYOUT_PROBE_PATH), {});
    Layout layout;
    if (!probe.waitForFinished(120000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        qWarning("layout probe at scale %s failed", qPrintable(scaleFactor));
        return layout;
    }
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(u' ');
        if (fields.size() == 2 && fields[0] == QLatin1String("ratio"))
            layout.ratio = fields[1];
        else if (fields.size() == 7)
            layout.controls.insert(fields[0] + u' ' + fields[1], QStringList(fields.mid(2)).join(u' '));
    }
    return layout;
}

}  // namespace

// On a screen scaled by 2 every control of every window keeps its place and
// size in logical pixels: the layout's pixel values are logical, never the
// screen's own.
class ScaleTest : public QObject {
    Q_OBJECT

private slots:
    void theLayoutIsTheSameAtScaleTwo()
    {
        const Layout normal = probeLayout(QStringLiteral("1"));
        const Layout doubled = probeLayout(QStringLiteral("2"));
        QCOMPARE(normal.ratio, QStringLiteral("1"));
        QCOMPARE(doubled.ratio, QStringLiteral("2"));  // the scale did apply
        // Every window the probe opens, with its controls.
        for (const char* window : {"TForm_mjjx@870x580 DBMemo_nr", "TForm_mjjx@1100x760 DBGrid_bg",
                                   "TForm_gy Image", "TForm_xgyhm Edit_jyhm", "TForm_xgmm Edit_jmm",
                                   "TForm_dl Edit_mm"})
            QVERIFY2(normal.controls.contains(QLatin1String(window)), window);

        QCOMPARE(doubled.controls.keys(), normal.controls.keys());
        for (auto it = normal.controls.cbegin(); it != normal.controls.cend(); ++it) {
            const QString atTwo = doubled.controls.value(it.key());
            QVERIFY2(atTwo == it.value(), qPrintable(QStringLiteral("%1: %2 at scale 1, %3 at scale 2")
                                                        .arg(it.key(), it.value(), atTwo)));
        }
    }
};

MJJX_TEST(ScaleTest)
#include "ScaleTest.moc"
