#pragma once
// The controls that hold nothing but their kind: text, check box, calendar
// and date-time field. In a blob they are 14 bytes: a section (version 1)
// holding a section (version 1) holding the kind.

#include "pricefmt/DataTypeControl.h"

template <int32_t Kind> class CDataTypeControlFixed : public CDataTypeControl
{
public:
    static constexpr int32_t kSerialisedSize = 14;

    CDataTypeControlFixed() noexcept : CDataTypeControl(Kind) {}

    std::unique_ptr<CDataTypeControl> Clone() const override;
    bool Equals(const CDataTypeControl& other) const override;
    bool Deserialise(CBlobField& blob) override;
    // The base part, then one more byte that must be non-zero.
    bool ReadFromFields(const CDataFieldVector& fields, size_t& index) override;
    int32_t GetSerialisedSize() const override { return kSerialisedSize; }
    bool Serialise(CBlobField& blob) const override;
};

using CDataTypeControlText = CDataTypeControlFixed<CDataTypeControl::KindText>;
using CDataTypeControlCheck = CDataTypeControlFixed<CDataTypeControl::KindCheckbox>;
using CDataTypeControlCalendar = CDataTypeControlFixed<CDataTypeControl::KindCalendar>;
using CDataTypeControlDateTime = CDataTypeControlFixed<CDataTypeControl::KindDateTime>;

extern template class CDataTypeControlFixed<CDataTypeControl::KindText>;
extern template class CDataTypeControlFixed<CDataTypeControl::KindCheckbox>;
extern template class CDataTypeControlFixed<CDataTypeControl::KindCalendar>;
extern template class CDataTypeControlFixed<CDataTypeControl::KindDateTime>;
