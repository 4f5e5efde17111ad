// The floor of the program's start: a bare Qt window with what the notebook
// window shows at first (a list of titles and a text box), in the same fonts
// and the same substitutes for them, and nothing else: no data file, no
// login, no restore.

#include "windows/base/Fonts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    fonts::installSubstitutes();

    QWidget window;
    window.setWindowTitle(QStringLiteral("墨笺锦匣"));
    window.setFont(fonts::font(QStringLiteral("MS Sans Serif"), 11));
    window.resize(878, 612);
    auto* layout = new QHBoxLayout(&window);

    auto* titles = new QTableWidget(40, 1, &window);
    titles->setFont(fonts::songti(12));
    titles->setHorizontalHeaderLabels({QStringLiteral("标题")});
    titles->horizontalHeader()->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 11));
    for (int row = 0; row < titles->rowCount(); ++row)
        titles->setItem(row, 0, new QTableWidgetItem(QStringLiteral("今天的笔记 %1").arg(row + 1)));
    layout->addWidget(titles, 1);

    auto* text = new QPlainTextEdit(&window);
    text->setFont(fonts::font(QStringLiteral("MS Sans Serif"), 11));
    text->setPlainText(QStringLiteral("我们今天学习了新的方法。The quick brown fox jumps over the lazy dog.\n"
                                      "早上开始工作，晚上完成计划。"));
    layout->addWidget(text, 3);

    window.show();
    return app.exec();
}
