#pragma once
// A list box or combo box of fixed choices over one value type (int32_t,
// double, std::wstring, bool or CSystemTime). The choices keep their display
// order; values and names need not be unique. A value is a valid choice when
// some choice has an equal value: integers and bools by value, doubles
// exactly, texts case-sensitively, date-times on every part but the day of
// the week.

#include "pricefmt/DataTypeControl.h"
#include "foundation/SystemTime.h"

#include <string>
#include <vector>

template <typename T> class CDataTypeControlChoicesList : public CDataTypeControl
{
public:
    struct CChoice
    {
        T value;
        std::wstring name;
    };

    // kind is KindListbox or KindCombobox.
    explicit CDataTypeControlChoicesList(int32_t kind) noexcept : CDataTypeControl(kind) {}

    std::unique_ptr<CDataTypeControl> Clone() const override;
    // Same kind, and the same choices in the same order.
    bool Equals(const CDataTypeControl& other) const override;
    // One section (version 1): the count, then each value and name. The kind
    // is not written: the definition writes it before the section.
    bool Deserialise(CBlobField& blob) override;
    // The base part, a non-zero byte, the count, then each value and name.
    bool ReadFromFields(const CDataFieldVector& fields, size_t& index) override;
    int32_t GetSerialisedSize() const override;
    bool Serialise(CBlobField& blob) const override;
    bool IsChoiceList() const override { return true; }
    bool IsValidChoice(const CDataField& value) const override;

    const std::vector<CChoice>& GetChoices() const noexcept { return m_choices; }
    void AddChoice(const T& value, const std::wstring& name) { m_choices.push_back({value, name}); }
    // The first choice whose value equals the value, or null.
    const CChoice* FindChoice(const T& value) const;

private:
    std::vector<CChoice> m_choices;
};

extern template class CDataTypeControlChoicesList<int32_t>;
extern template class CDataTypeControlChoicesList<double>;
extern template class CDataTypeControlChoicesList<std::wstring>;
extern template class CDataTypeControlChoicesList<bool>;
extern template class CDataTypeControlChoicesList<CSystemTime>;
