#pragma once
// The company chooser of the deal filters over a combo box: the companies of
// every session of a session collection, with special entries first
// ("<All Companies>", the user's own company of each server, "<Trader's
// Company>"). Each entry carries the company id as its item data, 0 meaning
// no company restriction. The entries are read from the sessions' trading
// databases when the combo is filled; nothing is kept besides the combo's
// own entries. Window thread only.

#include <cstdint>
#include <string>

#include "platform/gui/ComboBox.h"

class CClientTradingDB;
class CCompanyRecord;
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

class CCompanyCombo
{
public:
    static constexpr const wchar_t* kAllCompaniesText = L"<All Companies>";
    static constexpr const wchar_t* kOwnCompanyPrefix = L"<My Company";
    static constexpr const wchar_t* kTradersCompanyText = L"<Trader's Company>";

    CCompanyCombo() = default;
    virtual ~CCompanyCombo() = default;
    CCompanyCombo(const CCompanyCombo&) = delete;
    CCompanyCombo& operator=(const CCompanyCombo&) = delete;

    // The combo box it manages (a dialog subclasses its control into it).
    gui::CComboBox& GetComboBox() noexcept { return m_combo; }
    const gui::CComboBox& GetComboBox() const noexcept { return m_combo; }

    // Refills the combo and selects the (last) entry of the wanted id, else
    // the first entry.
    void Fill(const Zentry::ServerConnection::COrdoCollection& sessions, int32_t wantedId);
    // The selected entry's company id; 0 when nothing is selected.
    int32_t GetSelectedId() const;
    // The selected company's record in the session's trading database; null
    // without a session, for id 0 or for a company the database lacks.
    const CCompanyRecord* GetSelectedCompany(const Zentry::ServerConnection::COrdoSession* session) const;
    // Selects the next own-company entry after the first entry, wrapping to
    // the first last; nothing changes when there is none.
    void SelectOwnCompany();
    // Appends "<Trader's Company>" for the record's company.
    void AddTradersCompany(const CCompanyRecord& company, bool select);
    std::wstring GetText() const;

    // Whether a company of that server is listed.
    virtual bool IncludeCompany(const CCompanyRecord& company, const CClientTradingDB& database) const;
    // Whether the server's own-company entry is listed: not for a broker or
    // system administrator login.
    virtual bool IncludeOwnCompany(const CClientTradingDB& database) const;
    // Whether "<All Companies>" is listed.
    virtual bool OffersAllCompanies(const Zentry::ServerConnection::COrdoCollection& sessions) const;

private:
    gui::CComboBox m_combo;
};
