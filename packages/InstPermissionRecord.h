#pragma once
// The permission that hangs on an instrument locator in a permission holder's
// instrument permission tree: the locator, two values the client only carries,
// and the permission mask that a lookup for the locator answers.

#include "records/InstLocator.h"

#include <cstdint>
#include <memory>

class CBlobField;

class CInstPermissionRecord
{
public:
    static constexpr uint8_t kVersion = 1;
    // The section: length, version, the locator's 29 bytes, three values.
    static constexpr uint32_t kSerialisedSize = 4 + 1 + CInstLocator::kSerializedSize + 12;
    static_assert(kSerialisedSize == 46);

    CInstPermissionRecord() = default;
    CInstPermissionRecord(const CInstLocator& locator, int32_t firstValue, int32_t secondValue,
                          uint32_t permissionMask) noexcept
        : m_locator(locator), m_firstValue(firstValue), m_secondValue(secondValue), m_permissionMask(permissionMask)
    {
    }
    CInstPermissionRecord(const CInstPermissionRecord& other) = default;
    CInstPermissionRecord& operator=(const CInstPermissionRecord& other) = default;
    virtual ~CInstPermissionRecord();

    virtual std::unique_ptr<CInstPermissionRecord> Clone() const;

    const CInstLocator& GetLocator() const noexcept { return m_locator; }
    void SetLocator(const CInstLocator& locator) noexcept { m_locator = locator; }
    int32_t GetFirstValue() const noexcept { return m_firstValue; }
    int32_t GetSecondValue() const noexcept { return m_secondValue; }
    uint32_t GetPermissionMask() const noexcept { return m_permissionMask; }
    // Sets the mask explicitly: the record then counts as set.
    void SetPermissionMask(uint32_t mask) noexcept
    {
        m_permissionMask = mask;
        m_valid = true;
    }

    // What a permission tree asks of the records it holds: a lookup takes
    // the mask of each covering record in turn (whatever that record's set
    // flag), only set records are written out, and a cleared record is mask
    // 0 and not set.
    void Overlay(const CInstPermissionRecord& other) noexcept { m_permissionMask = other.m_permissionMask; }
    bool HasSections() const noexcept { return m_valid; }
    bool IsEmpty() const noexcept { return !m_valid; }
    void ResetKeepLocator() noexcept
    {
        m_permissionMask = 0;
        m_valid = false;
    }
    // True after a successful read or an explicit mask, false after a failed
    // read; a new record is not set.
    bool IsValid() const noexcept { return m_valid; }

    uint32_t GetSerialisedSize(const CBlobField&) const noexcept { return kSerialisedSize; }
    bool WriteSection(CBlobField& blob) const;
    // Values read before a failure keep their new values; the cursor ends
    // after the section whatever happened inside it.
    bool ReadSection(CBlobField& blob);

private:
    CInstLocator m_locator;
    int32_t m_firstValue = 0;
    int32_t m_secondValue = 0;
    uint32_t m_permissionMask = 0;
    bool m_valid = false;
};

// The locator a permission tree keys the record by.
inline const CInstLocator& InstCtrlLocator(const CInstPermissionRecord& record) noexcept
{
    return record.GetLocator();
}
