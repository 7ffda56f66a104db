#pragma once
// A resolver for log element tests: fixed, recognisable texts built from the
// values it is asked about.

#include "records/IDAndLocatorResolutionDB.h"
#include "records/InstLocator.h"

#include <string>

namespace recordstest
{
class CFakeResolutionDB : public CIDAndLocatorResolutionDB
{
public:
    std::wstring GetQuantityText(const CInstLocator& instrument, const CQuantity& quantity) const override
    {
        return L"q" + Ratio(quantity.numerator(), quantity.denominator()) + L"@" +
               std::to_wstring(instrument.GetInstrumentId());
    }
    std::wstring GetPriceText(const CInstLocator& instrument, const CPrice& price) const override
    {
        return L"p" + Ratio(price.numerator(), price.denominator()) + L"@" +
               std::to_wstring(instrument.GetInstrumentId());
    }
    std::wstring GetInstrumentName(const CInstLocator& instrument) const override
    {
        return L"Instrument <" + std::to_wstring(instrument.GetInstrumentId()) + L">";
    }
    uint32_t WalkPriceFormats(const CInstLocator&, CDataTypeDefCallback&) const override { return 0; }
    void AddAttributeValues(CXMLDataFormat::CXMLTag& parent, const CInstLocator&,
                            const PrcFmt::CAttribValsCollection&) const override
    {
        parent.AddChild(std::make_unique<CXMLDataFormat::CXMLTag>(L"ATTRIBUTES", 0));
    }

private:
    static std::wstring Ratio(int64_t numerator, int64_t denominator)
    {
        return std::to_wstring(numerator) + L"/" + std::to_wstring(denominator);
    }
};
}
