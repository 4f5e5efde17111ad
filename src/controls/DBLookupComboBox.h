#pragma once

#include "controls/CallbackLink.h"
#include "store/engine/Value.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QString>

#include <vector>

namespace store {
class TableView;
}

// A lookup selector: its value is a column of one view (the bound view), its
// list is a second view (the list view) with a key column and a shown column.
//
// It shows the shown column of the list row whose key equals the bound value.
// Whenever the bound value changes, and whenever the list view opens, it makes
// that row the list view's current row; when no row has the key it shows
// nothing and leaves the list view where it is. Other moves of the list view
// change nothing here.
//
// A selection (a click or Enter in the open list; Alt+Up, Alt+Down or F4
// closing it; Up and Down on the closed selector; typing the start of a name)
// puts the bound view into edit state, writes the chosen row's key into the
// bound column, moves the list view to that row, shows its name and then
// emits clicked(). Nothing else emits clicked(). An error of the data layer
// ends the selection: the selector shows the bound value again and the error
// goes to the application's error box.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    void setDataSource(store::DataSource* source);
    void setDataField(const QString& field);
    void setListSource(store::DataSource* source);
    void setKeyField(const QString& field);
    void setListField(const QString& field);
    void setDropDownRows(int rows);
    // When false, a selection while the bound view has no rows does nothing at
    // all (it would otherwise start a new row there).
    void setSelectsOnEmptyRecord(bool selects) { m_selectsOnEmpty = selects; }
    bool selectsOnEmptyRecord() const { return m_selectsOnEmpty; }

    QString text() const;  // the shown text

    // The open list is at least as wide as its longest name.
    void showPopup() override;

signals:
    void clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    store::TableView* boundView() const;
    store::TableView* listView() const;  // null unless open with both fields set
    store::Value boundValue() const;

    void boundChanged(store::ViewEvent event, const QString& column);
    void listChanged(store::ViewEvent event);
    void fillList();
    void follow(const store::Value& key);
    void showKey();
    int rowOfKey(const store::Value& key) const;

    void handleKey(QKeyEvent* event);
    void selectRow(int row);
    void step(int delta);
    void typeAhead(const QString& text);

    CallbackLink m_valueLink;
    CallbackLink m_listLink;
    QString m_dataField;
    QString m_keyField;
    QString m_listField;
    bool m_selectsOnEmpty = true;
    bool m_selecting = false;

    store::Value m_key;                // the bound value last followed
    std::vector<store::Value> m_keys;  // the key of every item
    bool m_keysNumeric = false;

    QString m_typed;  // the start of a name typed so far
    QElapsedTimer m_typedAt;
};
