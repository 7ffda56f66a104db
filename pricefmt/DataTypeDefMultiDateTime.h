#pragma once
// A list-of-dates attribute: each date within the limits, the date count
// within its bounds; its values are date lists shown in their own short
// forms.

#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefDateTime.h"
#include "foundation/SystemTime.h"

#include <vector>

class CDateList;

class CDataTypeDefMultiDateTime : public CDataTypeDef
{
public:
    CDataTypeDefMultiDateTime() : CDataTypeDef(DataTypeMultiDateTime) {}
    CDataTypeDefMultiDateTime(const CDataTypeDefMultiDateTime&) = default;

    std::unique_ptr<CDataTypeDef> Clone() const override;
    bool Equals(const CDataTypeDef& other) const override;
    std::wstring GetRangeText() const override;
    bool FormatValue(std::wstring& text, const CDataField& value) const override;
    std::wstring GetDefaultText() const override;
    bool GetDisplayText(const PrcFmt::CAttribValueList& values, size_t index, int32_t side, std::wstring& text,
                        int32_t& textKind) const override;
    bool MakeDefaultValue(CDataField& value) const override;
    bool Deserialise(CBlobField& blob) override;
    bool ReadFromFields(const CDataFieldVector& fields, size_t& index) override;
    int32_t GetSerialisedSize() const override;
    bool Serialise(CBlobField& blob) const override;
    bool ValidateValue(const CDataField& value, int options) const override;

    // The parts of the dates this kind creates: day, month name, four-digit year.
    static constexpr uint32_t kDefaultParts = 50;

    // Held and copied; neither streamed, compared nor used.
    std::vector<CDataTypeDefDateTime> ItemDefinitions;
    std::wstring DefaultText;
    std::wstring Separator = L"/";
    CSystemTime Default;
    CSystemTime MinValue;
    CSystemTime MaxValue;
    int32_t MinItems = 0;
    int32_t MaxItems = 0;
};

// A date list held by a data field (type 104, the list's blob section).
bool GetDateListValue(const CDataField& field, CDateList& list);
bool SetDateListValue(CDataField& field, const CDateList& list);
