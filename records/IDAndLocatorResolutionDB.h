#pragma once
// What the log element builders ask of the session's data when they describe
// a price, deal or action: display texts of quantities, prices and instruments,
// the instrument's price formats, and the elements of a price's attribute
// values (which need those formats). The trading database of a session
// implements it; the builders only pass it on.

#include "foundation/DiscriminatedRational.h"
#include "foundation/XMLDataFormat.h"

#include <cstdint>
#include <string>

class CInstLocator;
namespace PrcFmt
{
class CAttribValsCollection;
class CDataTypeDefCollection;
}

class CIDAndLocatorResolutionDB
{
public:
    using CPrice = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CPriceTag>;
    using CQuantity = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;

    // Work on an instrument's price formats (see WalkPriceFormats).
    class CDataTypeDefCallback
    {
    public:
        virtual ~CDataTypeDefCallback() = default;
        virtual uint32_t Run(const PrcFmt::CDataTypeDefCollection& definitions) = 0;
    };

    virtual ~CIDAndLocatorResolutionDB() = default;

    // The quantity's display text for the instrument.
    virtual std::wstring GetQuantityText(const CInstLocator& instrument, const CQuantity& quantity) const = 0;
    // The price's display text for the instrument.
    virtual std::wstring GetPriceText(const CInstLocator& instrument, const CPrice& price) const = 0;
    // The instrument's display name.
    virtual std::wstring GetInstrumentName(const CInstLocator& instrument) const = 0;
    // Runs the callback once with the instrument's price formats and answers
    // its result; 0, without calling it, for an instrument without formats.
    virtual uint32_t WalkPriceFormats(const CInstLocator& instrument, CDataTypeDefCallback& callback) const = 0;
    // Appends one "ATTRIBUTE" element per attribute value to the parent, as
    // the instrument's price formats name them (the attribute-values walk of
    // the action log, actions/AttributeLogElements.h).
    virtual void AddAttributeValues(CXMLDataFormat::CXMLTag& parent, const CInstLocator& instrument,
                                    const PrcFmt::CAttribValsCollection& values) const = 0;
};
