#pragma once
// The server's information (family 3, type id 34), answered to "GET SERVER
// INFO": four texts the client only carries, the server flags and the three
// words of the server's version. The version words travel in another order
// than they are declared: server version, part 3, part 1.

#include "packages/TypedPackage.h"

#include <cstdint>
#include <string>

namespace ServerInfoPackages
{
class CServerInfoRecord : public CorePackageTypes::CTypedPackage<3, 34>
{
public:
    static constexpr uint8_t kVersion = 4;
    static constexpr uint8_t kMinimumVersion = 1;
    // A server with upstream gateways behind it.
    static constexpr uint32_t FlagUpstreamGateways = 0x4;
    static constexpr uint32_t kUnknownVersionPart3 = 0xFFFFFFFFu;

    CServerInfoRecord() = default;
    CServerInfoRecord(const CServerInfoRecord& other) = default;
    ~CServerInfoRecord() override;

    CorePackageTypes::CPackagePtr Clone() const override;

    const std::wstring& GetText1() const noexcept { return m_text1; }
    void SetText1(std::wstring text) { m_text1 = std::move(text); }
    const std::wstring& GetText2() const noexcept { return m_text2; }
    void SetText2(std::wstring text) { m_text2 = std::move(text); }
    const std::wstring& GetText3() const noexcept { return m_text3; }
    void SetText3(std::wstring text) { m_text3 = std::move(text); }
    uint32_t GetServerFlags() const noexcept { return m_serverFlags; }
    void SetServerFlags(uint32_t flags) noexcept { m_serverFlags = flags; }
    bool HasUpstreamGateways() const noexcept { return (m_serverFlags & FlagUpstreamGateways) != 0; }
    uint32_t GetVersionPart1() const noexcept { return m_versionPart1; }
    void SetVersionPart1(uint32_t value) noexcept { m_versionPart1 = value; }
    // 0 while the server's version is not known.
    uint32_t GetServerVersion() const noexcept { return m_serverVersion; }
    void SetServerVersion(uint32_t value) noexcept { m_serverVersion = value; }
    uint32_t GetVersionPart3() const noexcept { return m_versionPart3; }
    void SetVersionPart3(uint32_t value) noexcept { m_versionPart3 = value; }
    const std::wstring& GetText4() const noexcept { return m_text4; }
    void SetText4(std::wstring text) { m_text4 = std::move(text); }

    // Section, version 4: texts 1 to 3, server flags, server version,
    // version part 3, version part 1, text 4 (21 + the texts). A body of an
    // older version lacks the version words (before 2), part 1 (before 3)
    // or text 4 (before 4); they keep their defaults.
    uint32_t GetSerialisedSize() const override;
    bool WriteBody() override;
    bool ReadBody() override;

private:
    std::wstring m_text1;
    std::wstring m_text2;
    std::wstring m_text3;
    uint32_t m_serverFlags = 0;
    uint32_t m_versionPart1 = 0;
    uint32_t m_serverVersion = 0;
    uint32_t m_versionPart3 = kUnknownVersionPart3;
    std::wstring m_text4;
};
}
