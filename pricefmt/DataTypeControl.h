#pragma once
// How an attribute is edited: the control object a definition may carry. The
// fixed kinds (text, check box, calendar, date-time field) hold only their
// kind; the choice kinds (list box, combo box) also hold the fixed choices and
// decide whether a value is one of them. The control travels with its
// definition in the definition's blob and field-vector forms.

#include "records/DataField.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CBlobField;

class CDataTypeControl
{
public:
    // The control kinds.
    enum EKind : int32_t
    {
        KindText = 1,
        KindCheckbox = 2,
        KindListbox = 3,
        KindCombobox = 4,
        KindCalendar = 5,
        KindDateTime = 6,
    };

    explicit CDataTypeControl(int32_t kind) noexcept : m_kind(kind) {}
    virtual std::unique_ptr<CDataTypeControl> Clone() const = 0;
    virtual ~CDataTypeControl() = default;
    // The base compares the kinds.
    virtual bool Equals(const CDataTypeControl& other) const;
    // False for every kind.
    virtual bool Query(int32_t argument) const;
    virtual bool Deserialise(CBlobField& blob) = 0;
    // The base reads its part: a non-zero byte, then the kind as an int32.
    virtual bool ReadFromFields(const CDataFieldVector& fields, size_t& index);
    virtual int32_t GetSerialisedSize() const = 0;
    virtual bool Serialise(CBlobField& blob) const = 0;
    virtual bool IsChoiceList() const;
    virtual bool IsValidChoice(const CDataField& value) const;

    int32_t GetKind() const noexcept { return m_kind; }

protected:
    CDataTypeControl(const CDataTypeControl&) = default;
    CDataTypeControl& operator=(const CDataTypeControl&) = default;

    int32_t m_kind;
};

// The control of a kind for a definition of the value type: the fixed-kind
// class for kinds 1, 2, 5 and 6 whatever the value type; an empty choice list
// for kinds 3 and 4 over the value type's values (1 integer, 2 double, 3
// string, 4 boolean, 5 date-time; none for any other type); none for any
// other kind.
std::unique_ptr<CDataTypeControl> CreateDataTypeControl(int32_t kind, uint32_t valueType);
