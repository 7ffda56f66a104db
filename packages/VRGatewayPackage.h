#pragma once
// The two requests to a server that fronts upstream gateways: adding an
// upstream account (3/101: login name and password) and changing an upstream
// password (3/100: old and new password). Both carry the user, the upstream
// server and two texts; they are only sent. Passwords travel in the body as
// plain text (the connection protects the link): the body is never logged,
// secret texts are encoded through a buffer that is wiped, and the texts are
// wiped when the package goes.

#include "packages/TypedPackage.h"

#include <cstdint>
#include <string>

class CBlobField;
class CSerializerContainer;

// StdTexts: the texts are standard strings, read whole (else framework
// strings, read up to a NUL character).
template <uint8_t TypeId, bool StdTexts>
class CVRGatewayPackage : public CorePackageTypes::CTypedPackage<3, TypeId, CorePackageTypes::CPackage>
{
public:
    static constexpr uint8_t kVersion = 1;

    CVRGatewayPackage() = default;
    CVRGatewayPackage(int32_t upstreamServerId, int32_t userId, std::wstring firstText, std::wstring secondText);
    // Reads a received body; throws XBadPackageData for a missing section,
    // version 0 or a short body.
    CVRGatewayPackage(const uint8_t* body, uint32_t length, CSerializerContainer& serializers,
                      const int32_t& encoding);
    CVRGatewayPackage(const CVRGatewayPackage& other) = default;
    CVRGatewayPackage& operator=(const CVRGatewayPackage&) = delete;
    ~CVRGatewayPackage() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // Section, version 1, upstream server id, user id, the two texts: 13 +
    // the two texts.
    bool Serialise(CorePackageTypes::CYouLaterAllocator& allocator, uint32_t& length,
                   CSerializerContainer& serializers, const int32_t& encoding) override;

    int32_t GetUserId() const noexcept { return m_userId; }
    int32_t GetUpstreamServerId() const noexcept { return m_upstreamServerId; }

protected:
    const std::wstring& GetFirstText() const noexcept { return m_firstText; }
    const std::wstring& GetSecondText() const noexcept { return m_secondText; }

private:
    uint32_t GetBodySize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);
    void Wipe() noexcept;

    int32_t m_userId = 0;
    int32_t m_upstreamServerId = 0;
    std::wstring m_firstText;
    std::wstring m_secondText;
};

// A new upstream account: its login name and password on the upstream server.
class CVRAddUpstreamAccountPackage : public CVRGatewayPackage<101, false>
{
public:
    using CVRGatewayPackage::CVRGatewayPackage;
    CorePackageTypes::CPackagePtr Clone() const override;
    const std::wstring& GetLoginName() const noexcept { return GetFirstText(); }
    const std::wstring& GetPassword() const noexcept { return GetSecondText(); }
};

// A change of an upstream account's password.
class CVRChangePasswordPackage : public CVRGatewayPackage<100, true>
{
public:
    using CVRGatewayPackage::CVRGatewayPackage;
    CorePackageTypes::CPackagePtr Clone() const override;
    const std::wstring& GetOldPassword() const noexcept { return GetFirstText(); }
    const std::wstring& GetNewPassword() const noexcept { return GetSecondText(); }
};

extern template class CVRGatewayPackage<101, false>;
extern template class CVRGatewayPackage<100, true>;
