#include "support/Choosing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

namespace testsupport {

void chooseFromList(QComboBox* box, const QString& text)
{
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    const QModelIndexList found = list->model()->match(list->model()->index(0, box->modelColumn()),
                                                       Qt::DisplayRole, text, 1, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    // The list ignores a release that comes within a double-click time of
    // its opening (it would be the release of the click that opened it); the
    // test main makes that time short.
    QTest::qWait(QApplication::doubleClickInterval() + 10);
    // The row may be wider than the list (a narrow box): click inside both.
    const QRect row = list->visualRect(found.first()).intersected(list->viewport()->rect());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTRY_VERIFY(!list->isVisible());
}

}  // namespace testsupport
