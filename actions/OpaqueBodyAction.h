#pragma once
// Action kinds this client registers and passes on but does not read:
// the whole action section is kept as bytes and written back unchanged, and
// the action reports the default engine id (0). A default-constructed one
// holds nothing and cannot be written.

#include "actions/ActionVisitorImpl.h"
#include "actions/OpaqueSection.h"

#include <memory>

template <typename A, typename B> class COpaqueBodyAction : public CActionVisitorImpl<A, B>
{
public:
    using CActionVisitorImpl<A, B>::CActionVisitorImpl;

    CEngineId GetEngineId() const override { return CEngineId(); }
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override
    {
        return std::make_unique<A>(static_cast<const A&>(*this));
    }
    uint32_t GetSerialisedSize(CBlobField&) const override { return m_body.GetSerialisedSize(); }
    bool Serialise(CBlobField& blob) const override { return m_body.Write(blob); }
    bool Deserialise(CBlobField& blob) override { return m_body.Read(blob); }

    // The action's section as received.
    const COpaqueSection& GetBody() const noexcept { return m_body; }

private:
    COpaqueSection m_body;
};
