#pragma once
// The intrinsic facets of a price format: one 32-bit setting for each
// property that every order has whatever its format (quantity, hidden
// quantity, expiry, ...), indexed by facet code. The table travels inside the
// price-format body and in the older field-vector form of a price format;
// this subsystem stores, copies, compares and transmits the settings without
// interpreting them.

#include "records/DataField.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBlobField;

class CPriceIntrinsicFacetDefinitions
{
public:
    enum EFacet : int32_t
    {
        FacetQuantity = 0,
        FacetHiddenQuantity = 1,
        FacetHiddenQuantityPriceDelta = 2,
        FacetOrderExpiry = 3,
        FacetQuantityAllOrNone = 4,
        FacetTradingAccount = 5,
        FacetTotalQuantity = 6,
    };
    // Entries of a new table, and the codes the completion fills.
    static constexpr size_t kKnownFacets = 7;
    // What a stream that did not carry "Total Quantity" gives it.
    static constexpr int32_t kDefaultTotalQuantity = 3;

    CPriceIntrinsicFacetDefinitions() : m_settings(kKnownFacets, 0) {}
    CPriceIntrinsicFacetDefinitions(const CPriceIntrinsicFacetDefinitions&) = default;
    CPriceIntrinsicFacetDefinitions& operator=(const CPriceIntrinsicFacetDefinitions&) = default;
    virtual ~CPriceIntrinsicFacetDefinitions() = default;

    std::unique_ptr<CPriceIntrinsicFacetDefinitions> Clone() const;

    static std::wstring GetFacetName(int32_t code);
    static bool IsNumericFacet(int32_t code) noexcept;

    size_t GetCount() const noexcept { return m_settings.size(); }
    // 0 for a code beyond the table.
    int32_t GetSetting(size_t code) const noexcept { return code < m_settings.size() ? m_settings[code] : 0; }
    // Grows the table to hold the code.
    void SetSetting(size_t code, int32_t value);

    bool operator==(const CPriceIntrinsicFacetDefinitions& other) const { return m_settings == other.m_settings; }
    bool operator!=(const CPriceIntrinsicFacetDefinitions& other) const { return !(*this == other); }

    // Stream form: a section holding a version byte (0), the count, and one
    // section (version 0, the int32 setting) for each entry.
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);
    int32_t GetSerialisedSize() const noexcept { return static_cast<int32_t>(9 + 9 * m_settings.size()); }

    // Field-vector form: byte 0, unsigned count, then byte 0 and the int32
    // setting of each entry.
    bool ReadFromFields(const CDataFieldVector& fields, size_t& index);
    bool WriteToFields(CDataFieldVector& fields) const;

private:
    // Entries from the first one not read up to "Total Quantity" become 0,
    // and "Total Quantity" 3 when it was not read.
    void Complete(size_t entriesRead);

    std::vector<int32_t> m_settings;
};
