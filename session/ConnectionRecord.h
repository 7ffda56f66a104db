#pragma once
// The login request (family 2, type id 1) the client sends once its
// connection is keyed: who is connecting (application, program, computer,
// machine details), the client's version and kind, the stored password hashes,
// the server registry details the manager already knows, the session flags
// of the previous login and the client's capability manifest.
//
// Body, written as version 9, in one section: version, word 1, word 2,
// application name, program path, client version word, computer name,
// password (sized bytes: the password holder serialised into a blob of its
// own), service type, word 3, word 4, client kind, server details
// (sub-section: version 1, server type, server id), then by version: session
// flags (2), client version third word (3), client version first word (5),
// machine details (8: sub-section of 13 texts) and the client manifest (9:
// sized bytes).
//
// Strings: a writer whose blob is set to UTF-16 or to nothing writes UTF-8; a
// reader uses ANSI for versions 1 to 3 and UTF-8 from 4. The password holder
// is written with ANSI strings when every name it keeps has an ANSI form (and
// the session flags then carry 8), else with UTF-8 strings.

#include "foundation/SystemInfoReport.h"
#include "packages/PasswordHashSet.h"
#include "packages/TypedPackage.h"

#include <cstdint>
#include <string>
#include <vector>

class CConnectionRecord : public CorePackageTypes::CTypedPackage<2, 1>
{
public:
    static constexpr uint8_t kVersion = 9;
    // Session flag: the password holder's strings are ANSI.
    static constexpr uint32_t kAnsiPasswordFlag = 8;

    // A new request owning the client manifest's serialised bytes; every
    // other field at its default (words 0, texts empty, version triple 0, 0,
    // -1, service type, client kind and word 4 all 0, session flags 0).
    explicit CConnectionRecord(std::vector<uint8_t> clientManifest = {});
    CConnectionRecord(const CConnectionRecord& other) = default;
    ~CConnectionRecord() override;

    CorePackageTypes::CPackagePtr Clone() const override;

    // 49 and the sizes of the strings, sub-sections and byte blocks, strings
    // counted at their longest encoded form.
    uint32_t GetSerialisedSize() const override;
    bool WriteBody() override;
    // Refuses version 0, a truncated section, a server type above 2 and
    // password bytes that do not decode.
    bool ReadBody() override;

    uint8_t GetVersion() const noexcept { return m_version; }

    int32_t m_word1 = 0;
    int32_t m_word2 = 0;
    std::wstring m_applicationName;
    std::wstring m_programPath;
    uint32_t m_clientVersionFirst = 0;
    uint32_t m_clientVersionWord = 0;
    uint32_t m_clientVersionThird = 0xFFFFFFFF;
    std::wstring m_computerName;
    CPasswordHashSet m_password;
    int32_t m_serviceType = 0;
    int32_t m_word3 = 0;
    int32_t m_word4 = 0;
    int32_t m_clientKind = 0;
    uint32_t m_serverType = 0;
    std::wstring m_serverId;
    // The writer adds kAnsiPasswordFlag when the password holder is ANSI.
    uint32_t m_sessionFlags = 0;
    CSystemInfoReport m_machineDetails;
    std::vector<uint8_t> m_clientManifest;

private:
    uint8_t m_version = kVersion;
};
