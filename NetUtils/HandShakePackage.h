#pragma once
// The handshake that ends every query (family 1). Its type id carries the
// outcome: 3 means "executed ok"; 1, 2, 5, 10 and 11 are the other outcomes.
// It carries a flag, two values, a reply text and the text's encoding.
//
// Body, version 2, in one section: the flag (32-bit 0 or 1), an empty string,
// the two values, the reply text, an empty string, the text encoding (from
// version 2). The reply text is decoded with the text encoding the body
// names, or, when it names none, with the body's own.

#include "packages/NetPackage.h"

#include <cstdint>
#include <string>

namespace TransportPackages
{
class CHandShakePackage : public CorePackageTypes::CNetPackage
{
public:
    static constexpr uint8_t kFamily = 1;
    static constexpr uint8_t kExecutedOk = 3;
    static constexpr uint8_t kTypeIds[] = {1, 2, 3, 5, 10, 11};
    static constexpr uint8_t kVersion = 2;

    // The query-reply flag is set; textEncoding is the factory's string encoding.
    explicit CHandShakePackage(uint8_t typeId, int32_t textEncoding = 0, std::wstring replyText = {},
                               uint32_t firstValue = 0, uint32_t secondValue = 0, bool flag = false);
    CHandShakePackage(const CHandShakePackage& other) = default;
    ~CHandShakePackage() override;

    CorePackageTypes::CPackagePtr Clone() const override;

    bool GetFlag() const noexcept { return m_flag; }
    void SetFlag(bool flag) noexcept { m_flag = flag; }
    uint32_t GetFirstValue() const noexcept { return m_firstValue; }
    void SetFirstValue(uint32_t value) noexcept { m_firstValue = value; }
    uint32_t GetSecondValue() const noexcept { return m_secondValue; }
    void SetSecondValue(uint32_t value) noexcept { m_secondValue = value; }
    const std::wstring& GetReplyText() const noexcept { return m_replyText; }
    void SetReplyText(std::wstring text) { m_replyText = std::move(text); }
    int32_t GetTextEncoding() const noexcept { return m_textEncoding; }
    bool IsExecutedOk() const noexcept { return GetTypeId() == kExecutedOk; }

    // 21 and the three strings.
    uint32_t GetSerialisedSize() const override;
    bool WriteBody() override;
    bool ReadBody() override;

private:
    bool m_flag;
    uint32_t m_firstValue;
    uint32_t m_secondValue;
    std::wstring m_replyText;
    int32_t m_textEncoding;
};
}
