#pragma once
// The settlement-price package (3/97). The price entry dialog sends one on a
// timer to ask the server about the price the user entered, and the server
// answers with one:
// - request kind 0 carries the entered price in the first price and the
//   answer comes in the second price;
// - kinds 1 and 2 carry it in the second price; the answer to kind 1 comes in
//   the first price, the answer to kind 2 in both.
// Both carry the instrument and, when the dialog has them, the attribute
// values.
//
// Body: section, version 1, request kind (signed 32-bit), the instrument
// locator's section, the first and the second price (numerator, denominator:
// signed 64-bit each), a 32-bit 1 or 0 for the attribute values, then the
// value collection section when they are there. A body that cannot be read,
// or whose request kind is outside 0 to 2, raises XBadPackageData.

#include "foundation/DiscriminatedRational.h"
#include "packages/TypedPackage.h"
#include "records/InstLocator.h"

#include <cstdint>
#include <memory>

namespace PrcFmt
{
class CAttribValsCollection;
}

class CSettlementPricePackage : public CorePackageTypes::CTypedPackage<3, 97, CorePackageTypes::CPackage>
{
public:
    using CPrice = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CPriceTag>;
    static constexpr uint8_t kVersion = 1;

    explicit CSettlementPricePackage(int32_t requestKind = 0);
    // Reads a received body.
    CSettlementPricePackage(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                            const int32_t& encoding);
    CSettlementPricePackage(const CSettlementPricePackage& other);
    ~CSettlementPricePackage() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // Writes the body into allocator memory of exactly its size.
    bool Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                   CSerializerContainer& serializers, const int32_t& encoding) override;
    // 45 + the locator's 29 + the value collection's size when present.
    uint32_t GetSerialisedSize() const;

    int32_t GetRequestKind() const noexcept { return m_requestKind; }
    const CInstLocator& GetInstrument() const noexcept { return m_instrument; }
    void SetInstrument(const CInstLocator& instrument) noexcept { m_instrument = instrument; }
    const CPrice& GetFirstPrice() const noexcept { return m_firstPrice; }
    void SetFirstPrice(const CPrice& price) noexcept { m_firstPrice = price; }
    const CPrice& GetSecondPrice() const noexcept { return m_secondPrice; }
    void SetSecondPrice(const CPrice& price) noexcept { m_secondPrice = price; }
    // Null when the package carries none.
    const PrcFmt::CAttribValsCollection* GetAttribValues() const noexcept { return m_attribValues.get(); }
    // Stores a copy, replacing the values held before.
    void SetAttribValues(const PrcFmt::CAttribValsCollection& values);

private:
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);

    int32_t m_requestKind;
    CInstLocator m_instrument;
    CPrice m_firstPrice;
    CPrice m_secondPrice;
    std::unique_ptr<PrcFmt::CAttribValsCollection> m_attribValues;
};
