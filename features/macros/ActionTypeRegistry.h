#pragma once
// The step kinds by type id, ordered by id, owned here. The program has one,
// filled at start-up; every workbook's macro manager reads through it.

#include <map>
#include <memory>
#include <stdexcept>

#include "features/macros/ActionType.h"

namespace ZqMacro
{
class CActionTypeRegistry
{
public:
    class XRegistered : public kx::_std_exception<std::logic_error>
    {
    public:
        XRegistered() : kx::_std_exception<std::logic_error>(L"A macro step kind is registered twice.") {}
    };

    using Map = std::map<MacroActionTypeId, std::unique_ptr<CActionType>>;

    // Takes the kind; one under a taken id is deleted and XRegistered thrown.
    void Register(std::unique_ptr<CActionType> kind);
    // Null when no kind has the id.
    const CActionType* Find(MacroActionTypeId id) const;
    void Clear() { m_kinds.clear(); }

    // Ascending type ids.
    Map::const_iterator begin() const { return m_kinds.begin(); }
    Map::const_iterator end() const { return m_kinds.end(); }
    size_t size() const { return m_kinds.size(); }

private:
    Map m_kinds;
};
}
