#pragma once
// What the kit's dialogs read of the connected trading-server sessions: the
// process-wide interest context's map from account id to session (ascending
// ids; an id not in it has no session), and of each session its account's
// display name, the text its trading database keeps for it, its companies,
// users and server-interest field definitions (in their collections' order)
// and its instrument collection. The session layer and the interest context
// implement it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CInstCollection;

struct CKitIdName
{
    int32_t id = 0;
    std::wstring name;
};

class IKitSession
{
public:
    virtual ~IKitSession() = default;
    virtual std::wstring GetAccountName() const = 0;
    // May be empty.
    virtual std::wstring GetLabelText() const = 0;
    virtual std::vector<CKitIdName> GetCompanies() const = 0;
    virtual std::vector<CKitIdName> GetUsers() const = 0;
    virtual std::vector<CKitIdName> GetServerInterestFields() const = 0;
    // Null before the session's static data is loaded.
    virtual const CInstCollection* GetInstCollection() const = 0;
};

class IKitSessionMap
{
public:
    using SessionMap = std::map<int32_t, IKitSession*>;
    virtual ~IKitSessionMap() = default;
    virtual SessionMap GetSessions() const = 0;
    // Null when the account has no session.
    virtual IKitSession* FindSession(int32_t accountId) const = 0;
};
