// The server accounts file and the legacy accounts archive come from the
// configuration folder, account records also from workbooks: any bytes must
// load or be refused, and an account that loads must write and load back.
#include "NoResolver.h"
#include "app/accounts/AccountList.h"
#include "app/accounts/AccountTypeRegistrar.h"
#include "app/accounts/KxAccount.h"
#include "app/accounts/KxAccountType.h"
#include "foundation/BitBucket.h"
#include "platform/framework/Archive.h"
#include "platform/windowing/Prompter.h"

#include <cstddef>
#include <cstdint>

namespace
{
class SilentPrompter : public platform::IPrompter
{
public:
    int Prompt(const platform::MessageBoxRequest&) override { return platform::IDOK; }
};

using fuzzsupport::NoResolver;

bool FixedAccountKey(std::wstring& text)
{
    text = L"fuzz-machine|fuzz-user";
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static SilentPrompter prompter;
    platform::SetPrompter(&prompter);
    Accounts::CAccountTypeRegistrar registrar;
    Accounts::CAccountList list(registrar);
    QuintrelServers::CKxAccountServices services;
    services.accountList = &list;
    static NoResolver resolver;
    services.resolver = &resolver;
    services.keyText = FixedAccountKey;
    auto made = std::make_unique<QuintrelServers::CKxAccountType>(std::move(services));
    QuintrelServers::CKxAccountType& type = *made;
    registrar.Register(std::move(made));

    switch (data[0] % 3)
    {
    case 0:
    {
        kx::CBitBucket bucket(data + 1, data + size);
        auto account = type.LoadAccount(bucket, nullptr);
        if (!account)
            return 0;
        kx::CBitBucket written;
        if (!account->Write(written, 31))
            return 0;
        auto again = type.LoadAccount(written, nullptr);
        if (!again || again->GetName() != account->GetName() || !again->IsSameAs(*account))
            __builtin_trap();
        break;
    }
    case 1:
    {
        kx::CBitBucket value(data + 1, data + size);
        if (!list.LoadValue(value, nullptr))
            return 0;
        kx::CBitBucket written;
        if (!list.WriteValue(written))
            __builtin_trap();
        break;
    }
    default:
    {
        platform::MemoryStream stream(data + 1, size - 1);
        list.LoadLegacy(stream, nullptr);
        break;
    }
    }
    return 0;
}
