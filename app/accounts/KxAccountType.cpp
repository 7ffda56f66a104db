#include "app/accounts/KxAccountType.h"

#include "NetUtils/ConnectionSettings.h"
#include "app/accounts/AccountTexts.h"
#include "app/accounts/AccountUserInterface.h"
#include "app/accounts/KxAccount.h"
#include "foundation/BitBucket.h"
#include "platform/windowing/Prompter.h"
#include "settings/PersistableDispatch.h"

namespace QuintrelServers
{
namespace
{
constexpr uint32_t kTypeNameString = 2021;
constexpr uint32_t kRecordRejectedString = 288;
constexpr uint32_t kTypeSettingsRejectedString = 289;

void ShowResourceMessage(uint32_t id, uint32_t flags, void* owner)
{
    platform::MessageBox(Accounts::LoadAccountText(id), L"", flags, owner);
}
}

const Accounts::CTypeId CKxAccountType::kTypeId = kKxAccountTypeId;

void CCommonConnectionDefaults::ApplyTo(CConnectionSettings& settings) const
{
    settings.PreviousServer = defaultServerName;
    if (!hasCommonOptions)
        return;
    CAccountLoginDetails proxyOnly = options;
    proxyOnly.SetFlags(CAccountLoginDetails::kOwnProxySettings);
    proxyOnly.RememberedLogins() = CPasswordHashSet();
    proxyOnly.ApplyTo(settings);
}

bool CCommonConnectionDefaults::Write(kx::CBitBucket& bucket, const CAccountLoginDetails::KeyTextSource& keyText) const
{
    const uint8_t flag = hasCommonOptions ? 1 : 0;
    return bucket.WriteString(defaultServerName) && bucket.Write(&flag, 1) &&
           (!hasCommonOptions ||
            (keyText ? options.WriteProxySettings(bucket, keyText) : options.WriteProxySettings(bucket)));
}

bool CCommonConnectionDefaults::Read(kx::CBitBucket& bucket, const CAccountLoginDetails::KeyTextSource& keyText)
{
    uint8_t flag = 0;
    const bool read =
        bucket.ReadString(defaultServerName) && bucket.Read(&flag, 1) &&
        (flag == 0 || (keyText ? options.ReadProxySettings(bucket, keyText) : options.ReadProxySettings(bucket)));
    hasCommonOptions = read && flag != 0;
    return read;
}

CKxAccountType::CKxAccountType(CKxAccountServices services) : m_services(std::move(services))
{
}

CKxAccountType::~CKxAccountType() = default;

std::wstring CKxAccountType::GetName() const
{
    std::wstring name;
    if (TryLoadStringResource(kTypeNameString, name))
        return name + L" Connection";
    return L"Connection";
}

std::unique_ptr<Accounts::CAccount> CKxAccountType::LoadAccount(kx::CBitBucket& bucket, void* parent)
{
    auto account = std::make_unique<CKxAccount>(*this);
    if (account->Read(bucket))
        return account;
    if (parent)
        ShowResourceMessage(kRecordRejectedString, platform::MB_OK | platform::MB_ICONERROR, parent);
    return nullptr;
}

void CKxAccountType::ReadTypeSettings(kx::CBitBucket& bucket, void* parent)
{
    if (!m_defaults.Read(bucket, m_services.keyText))
        ShowResourceMessage(kTypeSettingsRejectedString, platform::MB_OK | platform::MB_ICONERROR, parent);
}

Accounts::CAccountType::ETypeSettings CKxAccountType::WriteTypeSettings(kx::CBitBucket& bucket) const
{
    return m_defaults.Write(bucket, m_services.keyText) ? ETypeSettings::Written : ETypeSettings::Failed;
}

std::unique_ptr<Accounts::CAccount> CKxAccountType::CreateAccount(void* parent)
{
    auto account = std::make_unique<CKxAccount>(*this);
    if (!account->Edit(parent))
        return nullptr;
    return account;
}
}
