#pragma once
// The "ATTRIBUTE" elements of the action log: one per attribute value and
// side, named by the instrument's price-format definition. Both walks get the
// definitions from the resolver's price-format walk.

#include "actions/LoggingAction.h"
#include "records/IDAndLocatorResolutionDB.h"

#include <cstdint>
#include <memory>

class CAdditionalDealInfoList;
class CInstLocator;
class CDataTypeDef;
namespace PrcFmt
{
class CAttribValsCollection;
class CAttribValueList;
}

// "ATTRIBUTE" with "Name" (the definition's label) and "Counterparty" (the
// side's name) and, as its text, the slot's value of the side formatted by
// the definition, or "Unknown" when there is no value or it cannot be
// formatted.
std::unique_ptr<CXmlElement> CreateAttributeElement(const CDataTypeDef& definition,
                                                    const PrcFmt::CAttribValueList& values, size_t slot, int32_t side);

// Appends one element per side that holds a value, in slot order, for every
// slot of values; nothing unless the definitions are compatible with the
// values. Answers the number of elements appended.
class CAttributeValuesCallback : public CIDAndLocatorResolutionDB::CDataTypeDefCallback
{
public:
    CAttributeValuesCallback(CXmlElement& parent, const PrcFmt::CAttribValsCollection& values)
        : m_parent(parent), m_values(values)
    {
    }
    uint32_t Run(const PrcFmt::CDataTypeDefCollection& definitions) override;

private:
    CXmlElement& m_parent;
    const PrcFmt::CAttribValsCollection& m_values;
};

// Builds the instrument's value collection from the additional information
// and appends one element per side that holds a value, for the slots of the
// formats with the given id only. Answers the number of elements appended.
class CAdditionalInfoCallback : public CIDAndLocatorResolutionDB::CDataTypeDefCallback
{
public:
    CAdditionalInfoCallback(CXmlElement& parent, const CAdditionalDealInfoList& information, int32_t formatId)
        : m_parent(parent), m_information(information), m_formatId(formatId)
    {
    }
    uint32_t Run(const PrcFmt::CDataTypeDefCollection& definitions) override;

private:
    CXmlElement& m_parent;
    const CAdditionalDealInfoList& m_information;
    int32_t m_formatId;
};

// The attribute-values walk and the additional-information walk over the
// instrument's price formats.
void AddAttributeValueElements(CXmlElement& parent, const CIDAndLocatorResolutionDB& resolver,
                               const CInstLocator& instrument, const PrcFmt::CAttribValsCollection& values);
void AddAdditionalInfoElements(CXmlElement& parent, const CIDAndLocatorResolutionDB& resolver,
                               const CInstLocator& instrument, const CAdditionalDealInfoList& information,
                               int32_t formatId);
