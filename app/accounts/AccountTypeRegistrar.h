#pragma once
// The registered account types by their identifier, and the type-settings
// section of the server accounts value.

#include "app/accounts/AccountType.h"

#include <map>
#include <memory>

namespace Accounts
{
class IAccountUserInterface;

class CAccountTypeRegistrar
{
public:
    using TypeMap = std::map<CTypeId, std::unique_ptr<CAccountType>>;

    // The chooser of CreateAccount is asked through the interface (not
    // owned, may be null: then no type is chosen among several).
    explicit CAccountTypeRegistrar(IAccountUserInterface* userInterface = nullptr) : m_userInterface(userInterface)
    {
    }
    CAccountTypeRegistrar(const CAccountTypeRegistrar&) = delete;
    CAccountTypeRegistrar& operator=(const CAccountTypeRegistrar&) = delete;

    // Null is ignored; a type registered under the same identifier is
    // destroyed and replaced.
    void Register(std::unique_ptr<CAccountType> type);
    CAccountType* Find(const CTypeId& id) const;
    const TypeMap& GetTypes() const noexcept { return m_types; }
    // The accounts' dialogs the registrar was made with (may be null).
    IAccountUserInterface* GetUserInterface() const noexcept { return m_userInterface; }

    // No type: null; one: its CreateAccount; several: the chooser first.
    std::unique_ptr<CAccount> CreateAccount(void* parent);

    // One block per type that wrote settings, in identifier order: the
    // identifier, then the type's settings. False when a type's settings
    // cannot be written (refused then names that type).
    bool WriteTypeSettings(kx::CBitBucket& bucket, std::wstring* refused = nullptr) const;
    // Each block to its type; blocks of unregistered types are skipped.
    void ReadTypeSettings(kx::CBitBucket& bucket, void* parent);

private:
    TypeMap m_types;
    IAccountUserInterface* m_userInterface;
};

// Reads the 16 bytes of a type identifier; false when fewer remain.
bool ReadAccountTypeId(kx::CBitBucket& bucket, CTypeId& id);
bool WriteAccountTypeId(kx::CBitBucket& bucket, const CTypeId& id);
}
