#pragma once
// The count of changes of a store of server data (a trading database, a
// price registry, the working orders of a row): every apply, rebuild, clear
// or load of the store bumps it. A window that read the store before a
// nested loop (a dialog, a message box, a popup menu) asks whether it moved
// since, through the handles of DataHandle.h, which also learn from it that
// the store itself went.
//
// Window thread only, like the stores.

#include <cstdint>
#include <memory>

class CDataGeneration
{
public:
    CDataGeneration() = default;
    // A copy of a store is another store: it counts afresh.
    CDataGeneration(const CDataGeneration&) : CDataGeneration() {}
    CDataGeneration& operator=(const CDataGeneration&)
    {
        Bump();
        return *this;
    }

    // Something the store held may have been replaced or freed.
    void Bump() noexcept { ++*m_count; }
    uint64_t Get() const noexcept { return *m_count; }
    // What a handle watches: it expires when the store goes.
    std::weak_ptr<const uint64_t> Watch() const noexcept { return m_count; }

private:
    std::shared_ptr<uint64_t> m_count = std::make_shared<uint64_t>(0);
};
