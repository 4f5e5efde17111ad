/*
 * A DataSource keeps the DataLinks bound to it and registers itself with its TableView through
 * attach and detach. Each link holds a pointer back to its source. Unbinding and destruction keep
 * both sides consistent: a link removes itself from its source's list, and a source that goes away
 * clears the pointer of every link. notify and updateRecord loop over a copy of the list, so a
 * handler that unbinds a link does not disturb the loop.
 */
#include "store/views/DataSource.h"

#include "store/views/TableView.h"

#include <algorithm>

namespace store {

DataLink::~DataLink()
{
    // No notification here: the control is going away.
    if (m_source) {
        auto& links = m_source->m_links;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
}

void DataLink::setDataSource(DataSource* source)
{
    if (source == m_source)
        return;
    if (m_source) {
        auto& links = m_source->m_links;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    m_source = source;
    if (m_source)
        m_source->m_links.push_back(this);
    // Every change of source, including a change to none, is announced as Active.
    viewChanged(ViewEvent::Active, {});
}

TableView* DataLink::view() const
{
    return m_source ? m_source->view() : nullptr;
}

DataSource::DataSource(TableView* view)
{
    setView(view);
}

DataSource::~DataSource()
{
    setView(nullptr);
    // From here on, the links hold no source. Their destructors then skip removing themselves.
    for (DataLink* link : std::vector<DataLink*>(m_links))
        link->m_source = nullptr;
}

void DataSource::setView(TableView* view)
{
    if (view == m_view)
        return;
    if (m_view)
        m_view->detach(this);
    m_view = view;
    if (m_view)
        m_view->attach(this);
    notify(ViewEvent::Active, {});
}

void DataSource::notify(ViewEvent event, const QString& column)
{
    // A control may unbind itself while it is told; tell the ones bound now.
    for (DataLink* link : std::vector<DataLink*>(m_links)) {
        // Skips a link that an earlier link's handler unbound during this same round.
        if (std::find(m_links.begin(), m_links.end(), link) != m_links.end())
            link->viewChanged(event, column);
    }
}

void DataSource::updateRecord()
{
    for (DataLink* link : std::vector<DataLink*>(m_links))
        link->updateRecord();
}

}  // namespace store
