#pragma once

#include <QString>

#include <vector>

namespace store {

class TableView;
class DataSource;

// What changed in a view, as its bound controls hear it.
enum class ViewEvent {
    Active,   // opened or closed
    DataSet,  // the rows changed: filter, sort, insert, delete, reload
    Scroll,   // another row is current
    Record,   // a value of the current row changed (column named, or all when empty)
    State,    // browse, edit, insert or closed
};

// A control's tie to a data source (see below). The control shows the view's
// data and hands its pending input to the row before the view posts.
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }
    TableView* view() const;  // the view of the data source, or null

    virtual void viewChanged(ViewEvent event, const QString& column) = 0;
    // Writes what the user typed and the view does not have yet into the row.
    virtual void updateRecord() {}

private:
    friend class DataSource;
    DataSource* m_source = nullptr;
};

// Joins one view to the controls bound to it. Controls follow every move and
// change of the view; before a post, the view collects their pending values.
class DataSource {
public:
    explicit DataSource(TableView* view = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    void setView(TableView* view);
    TableView* view() const { return m_view; }

private:
    friend class DataLink;
    friend class TableView;
    void notify(ViewEvent event, const QString& column);
    void updateRecord();

    TableView* m_view = nullptr;
    std::vector<DataLink*> m_links;
};

}  // namespace store
