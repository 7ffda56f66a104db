#pragma once
// The users and companies of a session's trading database, as the
// favourites look them up.

#include "settings/FavouritesAccount.h"
#include "staticdata/tradingdb/ClientTradingDB.h"

class CTradingDBUserCompanyLookup : public IUserCompanyLookup
{
public:
    explicit CTradingDBUserCompanyLookup(const CClientTradingDB& database) : m_database(database) {}
    const CUserRecord* FindUser(int32_t userId) const override { return m_database.GetUsers().Find(userId); }
    const CCompanyRecord* FindCompany(int32_t companyId) const override
    {
        return m_database.GetCompanies().Find(companyId);
    }

private:
    const CClientTradingDB& m_database;
};
