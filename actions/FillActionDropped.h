#pragma once
// The server's answer to a price whose order type only trades on arrival
// (fill or kill, fill and kill, market order) and that it dropped because it
// could not trade as its type demands. Read from multi-action replies only.
//
// Section: version 1, the fill-action type as one byte (6 bytes).

#include "actions/PriceResult.h"

#include <cstdint>

struct GUID;

class CFillActionDropped : public CPriceResult
{
public:
    enum EFillActionType : int32_t
    {
        FillOrKill = 1,
        FillAndKill = 2,
        MarketOrder = 3,
    };

    static const GUID kTypeId;
    static constexpr uint8_t kVersion = 1;
    static constexpr uint32_t kSerialisedSize = 6;

    // Type 0: a result made empty, before it reads its section.
    CFillActionDropped() = default;
    explicit CFillActionDropped(EFillActionType type) noexcept : m_type(type) {}

    GUID GetTypeId() const override;
    std::unique_ptr<CResultData> Clone() const override;
    uint32_t GetSerialisedSize(CBlobField&) const override { return kSerialisedSize; }
    bool Serialise(CBlobField& blob) const override;
    // Fails, keeping the type, on version 0 or a type other than 1, 2 and 3.
    bool Deserialise(CBlobField& blob) override;
    // "FillActionType", the type code in decimal.
    void WriteLogAttributes(CXmlElement& element) const override;
    // The text of the type; "The price's type was invalid." for any other.
    std::wstring GetText() const override;

    EFillActionType GetFillActionType() const noexcept { return m_type; }

private:
    EFillActionType m_type = static_cast<EFillActionType>(0);
};
