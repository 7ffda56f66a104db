#pragma once
// The server's answer to a login (family 2, type id 7): the server registry
// details, the server's identifier and version, the session flags to send
// back at the next login, the server's clock, details of the user's previous
// login, the server's text and its capability manifest. A connection keeps
// the response of its last login for the session.
//
// Body, written in the version the response holds, in one section: version,
// server type, server id, server identifier (16 bytes), server version word,
// session flags, server time (an embedded time record: a 32-bit length that
// counts itself, then the time record's body), then by version: previous
// login present and the previous login (2), server version third and first
// words (4), server text (5), server manifest (6, sized bytes). Strings are
// ANSI for versions 1 and 2 and UTF-8 from 3.

#include "NetUtils/SessionDetails.h"
#include "packages/TimeRecord.h"
#include "packages/TypedPackage.h"
#include "platform/text/Guid.h"
#include "session/VersionTriple.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CServerLoginResponse : public CorePackageTypes::CTypedPackage<2, 7>
{
public:
    static constexpr uint8_t kVersion = 6;

    // An empty response of the version: server type 0, empty texts, an
    // all-zero identifier, triple 0, 0, -1, session flags 0, no previous
    // login and no manifest.
    explicit CServerLoginResponse(uint8_t version = kVersion);
    CServerLoginResponse(const CServerLoginResponse& other) = default;
    ~CServerLoginResponse() override;

    CorePackageTypes::CPackagePtr Clone() const override;

    // 53 and the sizes of the strings, the time record, the previous login
    // and the manifest, strings counted at their longest encoded form.
    uint32_t GetSerialisedSize() const override;
    // Sets the server time to now first.
    bool WriteBody() override;
    // Refuses version 0, a truncated section and a previous login that does
    // not read; a server type other than 1 or 2 reads as 0.
    bool ReadBody() override;

    uint8_t GetVersion() const noexcept { return m_version; }
    void SetSessionFlags(uint32_t flags) noexcept { m_sessionFlags = flags; }
    uint32_t GetSessionFlags() const noexcept { return m_sessionFlags; }
    void SetServerDetails(uint32_t serverType, std::wstring serverId, const GUID& serverIdentifier);
    uint32_t GetServerType() const noexcept { return m_serverType; }
    const std::wstring& GetServerId() const noexcept { return m_serverId; }
    const GUID& GetServerIdentifier() const noexcept { return m_serverIdentifier; }

    const CVersionTriple& GetServerVersion() const noexcept { return m_serverVersion; }
    void SetServerVersion(const CVersionTriple& version) noexcept { m_serverVersion = version; }

    const std::wstring& GetServerText() const noexcept { return m_serverText; }
    void SetServerText(std::wstring text) { m_serverText = std::move(text); }
    const std::vector<uint8_t>& GetServerManifest() const noexcept { return m_serverManifest; }
    void SetServerManifest(std::vector<uint8_t> manifest) { m_serverManifest = std::move(manifest); }

    const std::optional<CSessionDetails>& GetPreviousLogin() const noexcept { return m_previousLogin; }
    void SetPreviousLogin(std::optional<CSessionDetails> login) { m_previousLogin = std::move(login); }

    // The server time: as a file time (100 ns units), in the time record's
    // form, and moved on by milliseconds.
    uint64_t GetServerFileTime() const noexcept;
    const CTimeRecord& GetServerTime() const noexcept { return m_serverTime; }
    CTimeRecord& GetServerTime() noexcept { return m_serverTime; }
    void AdvanceServerTime(uint32_t milliseconds) noexcept;

private:
    uint8_t m_version;
    uint32_t m_serverType = 0;
    std::wstring m_serverId;
    GUID m_serverIdentifier;
    CVersionTriple m_serverVersion;
    uint32_t m_sessionFlags = 0;
    CTimeRecord m_serverTime;
    std::optional<CSessionDetails> m_previousLogin;
    std::wstring m_serverText;
    std::vector<uint8_t> m_serverManifest;
};

// The response a connection keeps for its session, shared with readers on
// other threads; never changed once kept.
using CServerLoginResponsePtr = boost::intrusive_ptr<const CServerLoginResponse>;
