#pragma once
// The placeholder of an action whose type code the client does not know: it
// skips the action's section when read, so the package still reads and its
// results still line up with its actions. It cannot be written.

#include "actions/ActionVisitorImpl.h"
#include "actions/BaseAction.h"

namespace CoreActionTypes
{
class CUnknownAction : public CActionVisitorImpl<CUnknownAction, CBaseAction>
{
public:
    // Base type code 0; the code read from the wire is kept.
    explicit CUnknownAction(ActionTypeCode readTypeCode) noexcept
        : CActionVisitorImpl(0), m_readTypeCode(readTypeCode)
    {
    }
    CUnknownAction(const CUnknownAction&) = default;

    ActionTypeCode GetReadTypeCode() const noexcept { return m_readTypeCode; }

    const wchar_t* GetName() const override { return L"Unknown Action Type"; }
    CEngineId GetEngineId() const override { return CEngineId(); }
    std::unique_ptr<CBaseAction> Clone() const override { return std::make_unique<CUnknownAction>(*this); }
    uint32_t GetSerialisedSize(CBlobField&) const override { return 0; }
    bool Serialise(CBlobField&) const override { return false; }
    // Moves past the whole section; false when it does not fit.
    bool Deserialise(CBlobField& blob) override;

private:
    ActionTypeCode m_readTypeCode;
};
}
