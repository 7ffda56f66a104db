#pragma once
// Maps the accounts that workbook data names to the user's accounts. Account
// ids are local to one installation, so a reference stores the id and, the
// first time that id is stored, the account's description; a reader maps
// each stored id to a current account once (asking the user where it has
// to) and answers later references to the same id from that mapping. One
// relocator serves one load or save.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/shell/WorkbookServices.h"

class CSerializationContext;
class CWorkbookAccountMapMngr;
namespace platform
{
class Archive;
}
namespace Accounts
{
class CAccount;
class CAccountList;
class IAccountUserInterface;
}

// What a relocator works with: the user's accounts, the remembered answers
// for workbooks (may be null), the account dialogs (may be null) and the
// owner of its questions.
struct CAccountRelocationServices
{
    Accounts::CAccountList* accounts = nullptr;
    CWorkbookAccountMapMngr* workbookAccounts = nullptr;
    Accounts::IAccountUserInterface* userInterface = nullptr;
    void* parent = nullptr;
};

class CAccountRelocator : public IAccountRelocator
{
public:
    explicit CAccountRelocator(const CAccountRelocationServices& services) : m_services(services) {}

    // Forgets what was written and mapped, for a new archive.
    virtual void Reset() = 0;
    // Writes a reference to the account of the id (-1 when there is none);
    // false when the reference cannot be written.
    virtual bool WriteAccount(platform::Archive& archive, Accounts::CAccountList& accounts, int32_t accountId,
                              const CSerializationContext& context) = 0;
    // Reads a reference; accountId (preset to -1 by the caller) becomes the
    // current account's id, or stays when nothing is stored. False for a
    // description of an unknown account type or a malformed reference.
    virtual bool ReadAccount(platform::Archive& archive, Accounts::CAccountList& accounts, int32_t& accountId,
                             const CSerializationContext& context, void* parent) = 0;

    // Through SerializeAccountId with the relocator's accounts and parent.
    bool SerializeAccountId(platform::Archive& archive, int32_t& accountId,
                            const CSerializationContext& context) override;

    const CAccountRelocationServices& GetServices() const noexcept { return m_services; }

private:
    CAccountRelocationServices m_services;
};

class CWorkbookAccountRelocator : public CAccountRelocator
{
public:
    // The detail mask goes to the account's writer with every description.
    CWorkbookAccountRelocator(const CAccountRelocationServices& services, uint32_t detailMask)
        : CAccountRelocator(services), m_detailMask(detailMask)
    {
    }

    void Reset() override;
    bool WriteAccount(platform::Archive& archive, Accounts::CAccountList& accounts, int32_t accountId,
                      const CSerializationContext& context) override;
    bool ReadAccount(platform::Archive& archive, Accounts::CAccountList& accounts, int32_t& accountId,
                     const CSerializationContext& context, void* parent) override;

    // The question asked before a stored account that matches none of the
    // user's is added: it names the account's server host and user.
    static std::wstring FormatNewAccountQuestion(const Accounts::CAccount& stored);

private:
    // The current account for a new account object read from a description
    // (-1 for none), connected.
    int32_t Relocate(Accounts::CAccountList& accounts, int32_t storedId, std::unique_ptr<Accounts::CAccount> read,
                     void* parent);

    uint32_t m_detailMask;
    std::set<int32_t> m_written;
    std::map<int32_t, int32_t> m_relocations;
};

// With several accounts switched off: every reference loads as account 1,
// while the stored accounts are still mapped and connected.
class CSingleAccountRelocator : public CAccountRelocator
{
public:
    explicit CSingleAccountRelocator(std::unique_ptr<CWorkbookAccountRelocator> inner)
        : CAccountRelocator(inner->GetServices()), m_inner(std::move(inner))
    {
    }

    void Reset() override { m_inner->Reset(); }
    bool WriteAccount(platform::Archive& archive, Accounts::CAccountList& accounts, int32_t accountId,
                      const CSerializationContext& context) override
    {
        return m_inner->WriteAccount(archive, accounts, accountId, context);
    }
    bool ReadAccount(platform::Archive& archive, Accounts::CAccountList& accounts, int32_t& accountId,
                     const CSerializationContext& context, void* parent) override;

private:
    std::unique_ptr<CWorkbookAccountRelocator> m_inner;
};

// A workbook relocator with the mask, wrapped in a single-account relocator
// unless several accounts are allowed.
std::unique_ptr<CAccountRelocator> CreateAccountRelocator(const CAccountRelocationServices& services,
                                                          uint32_t detailMask, bool multiAccounts);
