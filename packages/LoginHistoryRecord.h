#pragma once
// One entry of a user's login history (family 3, type id 108): an entry id,
// a time and two texts.

#include "foundation/SystemTime.h"
#include "packages/TypedPackage.h"

#include <cstdint>
#include <string>

class CBlobField;
class CSerializerContainer;

class CLoginHistoryRecord : public CorePackageTypes::CTypedPackage<3, 108, CorePackageTypes::CPackage>
{
public:
    static constexpr uint8_t kVersion = 1;

    CLoginHistoryRecord() = default;
    CLoginHistoryRecord(int32_t entryId, const CSystemTime& time, std::wstring firstText, std::wstring secondText);
    // Reads a received body; throws XBadPackageData when the section is
    // missing or short, its version is 0 or a field cannot be read.
    CLoginHistoryRecord(const uint8_t* body, uint32_t length, CSerializerContainer& serializers,
                        const int32_t& encoding);
    CLoginHistoryRecord(const CLoginHistoryRecord& other) = default;
    ~CLoginHistoryRecord() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // Section, version 1, entry id, time, first text, second text: 25 + the
    // two texts.
    bool Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                   CSerializerContainer& serializers, const int32_t& encoding) override;

    int32_t GetEntryId() const noexcept { return m_entryId; }
    const CSystemTime& GetTime() const noexcept { return m_time; }
    const std::wstring& GetFirstText() const noexcept { return m_firstText; }
    const std::wstring& GetSecondText() const noexcept { return m_secondText; }

private:
    uint32_t GetBodySize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);

    int32_t m_entryId = 0;
    CSystemTime m_time;
    std::wstring m_firstText;
    std::wstring m_secondText;
};
