#pragma once
// One price matcher with what to do with every price it selects: delete
// them, give them a new price state, or only ask about them.

#include "actions/ActionVisitorImpl.h"
#include "actions/LoggingAction.h"
#include "actions/PriceMatcher.h"

#include <cstdint>
#include <memory>

class CPriceMatcherAction : public CActionVisitorImpl<CPriceMatcherAction, CLoggingAction>
{
public:
    static constexpr ActionTypeCode kTypeCode = 6;
    static constexpr uint8_t kVersion = 1;

    // What the server does with the selected prices.
    enum PriceMatcherKind : uint32_t
    {
        DEL = 0,
        UPD = 1,
        QUERY = 2,
        UNKNOWN = 3,
    };

    // No engine, an empty matcher, kind UNKNOWN, new state 0.
    CPriceMatcherAction();
    // A copy of the matcher with the kind; no engine, new state 0.
    CPriceMatcherAction(const CPriceMatcher& matcher, uint32_t kind);
    CPriceMatcherAction(const CPriceMatcherAction& other);
    ~CPriceMatcherAction() override;

    const wchar_t* GetName() const override { return L"Price Matcher"; }
    // Every kind but QUERY, unknown kinds included.
    bool IsModifying() const override { return m_kind != QUERY; }
    CEngineId GetEngineId() const override { return m_engineId; }
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override;
    // 22 + the matcher's size.
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    // Version 1: base, engine id, matcher, kind, new price state. Fails when
    // the matcher cannot be written.
    bool Serialise(CBlobField& blob) const override;
    // Any kind is accepted as read.
    bool Deserialise(CBlobField& blob) override;
    // "PRICEMATCH": "ACTION", "MATCH", then "EngineID".
    std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const override;

    // Kind UPD with the new state.
    void SetUpdate(uint32_t newPriceState) noexcept;
    // The engine whose prices the matcher selects.
    void SetEngineId(CEngineId engineId) noexcept { m_engineId = engineId; }

    const CPriceMatcher& GetMatcher() const noexcept { return m_matcher; }
    uint32_t GetKind() const noexcept { return m_kind; }
    uint32_t GetNewPriceState() const noexcept { return m_newPriceState; }

private:
    CEngineId m_engineId;
    CPriceMatcher m_matcher;
    uint32_t m_kind = UNKNOWN;
    uint32_t m_newPriceState = 0;
};

using PriceMatcherKind = CPriceMatcherAction::PriceMatcherKind;

// "DEL", "UPD", "QUERY", "UNKNOWN", else "<Unknown>".
const wchar_t* GetPriceMatcherKindName(uint32_t kind) noexcept;
