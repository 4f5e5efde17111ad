#pragma once

#include "store/views/DataSource.h"

#include <QString>

#include <functional>

// A data link that hands what it hears to functions: every change of the
// view to `changed`, and the view's call for pending values, before it posts
// or settles, to `collect`. Either may be left empty.
class CallbackLink : public store::DataLink {
public:
    using Changed = std::function<void(store::ViewEvent event, const QString& column)>;
    using Collect = std::function<void()>;

    explicit CallbackLink(Changed changed, Collect collect = {})
        : m_changed(std::move(changed)), m_collect(std::move(collect))
    {
    }

    void viewChanged(store::ViewEvent event, const QString& column) override
    {
        if (m_changed)
            m_changed(event, column);
    }
    void updateRecord() override
    {
        if (m_collect)
            m_collect();
    }

private:
    Changed m_changed;
    Collect m_collect;
};
