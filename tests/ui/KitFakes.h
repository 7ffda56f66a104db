#pragma once
// Sessions and a session map for the kit's dialogs, held in memory.

#include <map>
#include <memory>

#include "ui/KitSessions.h"

namespace kitfakes
{
class CSession : public IKitSession
{
public:
    std::wstring GetAccountName() const override { return accountName; }
    std::wstring GetLabelText() const override { return label; }
    std::vector<CKitIdName> GetCompanies() const override { return companies; }
    std::vector<CKitIdName> GetUsers() const override { return users; }
    std::vector<CKitIdName> GetServerInterestFields() const override { return serverFields; }
    const CInstCollection* GetInstCollection() const override { return instruments; }

    std::wstring accountName;
    std::wstring label;
    std::vector<CKitIdName> companies;
    std::vector<CKitIdName> users;
    std::vector<CKitIdName> serverFields;
    const CInstCollection* instruments = nullptr;
};

class CSessionMap : public IKitSessionMap
{
public:
    CSession& Add(int32_t accountId, const std::wstring& name, const std::wstring& label = std::wstring())
    {
        auto& session = owned[accountId];
        session = std::make_unique<CSession>();
        session->accountName = name;
        session->label = label;
        return *session;
    }
    SessionMap GetSessions() const override
    {
        SessionMap map;
        for (const auto& [id, session] : owned)
            map[id] = session.get();
        return map;
    }
    IKitSession* FindSession(int32_t accountId) const override
    {
        auto found = owned.find(accountId);
        return found == owned.end() ? nullptr : found->second.get();
    }

    std::map<int32_t, std::unique_ptr<CSession>> owned;
};
}
