#pragma once
// What changed for one interest since the last redraw pass: three flag bits
// and the server objects that changed, in arrival order (price actions,
// deal summaries, instrument attribute records). Being marked at all already
// means the interest is redrawn by the next pass, even with no bit and no
// change.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace CoreActionTypes
{
class CBaseAction;
}

class CInterestRefresh
{
public:
    enum EFlag : uint32_t
    {
        RefreshAll = 0,    // everything the interest shows may have changed
        StatusChanged = 1, // instrument trading states changed
        NewDay = 2,        // a new trading day began
    };
    using CChanges = std::vector<std::shared_ptr<const CoreActionTypes::CBaseAction>>;

    // A bit number above 2 is a programming error (out of range).
    void SetFlag(uint32_t bit)
    {
        if (bit > NewDay)
            throw std::out_of_range("interest refresh flag out of range");
        m_flags |= 1u << bit;
    }
    bool IsSet(uint32_t bit) const noexcept { return bit <= NewDay && (m_flags & (1u << bit)) != 0; }
    uint32_t GetFlags() const noexcept { return m_flags; }
    void AddChange(std::shared_ptr<const CoreActionTypes::CBaseAction> change) { m_changes.push_back(std::move(change)); }
    const CChanges& GetChanges() const noexcept { return m_changes; }

private:
    uint32_t m_flags = 0;
    CChanges m_changes;
};
