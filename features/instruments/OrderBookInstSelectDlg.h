#pragma once
// The order book window's selection pane: the instrument selection tree of
// the connected sessions with the order book's filters (company, user and
// price state), an instrument search with auto-completion over the
// instruments' names, and a find button. Every choice makes the window
// refresh its book. Window thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "features/instruments/GroupInterestInstLocator.h"
#include "features/instruments/InstSelectDlg.h"
#include "grid/objects/InstSelectionPane.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Edit.h"
#include "platform/text/Text.h"
#include "trading/deals/CompanyCombo.h"
#include "trading/deals/TraderCombo.h"
#include "trading/orderbook/OrderBookInstSearch.h"
#include "trading/orderbook/OrderBookPane.h"

struct CInterestContext;

// The company chooser of the order book: the companies that take part in
// trading (flag 0x1), all of them for a broker or administrator, only the
// own one for a trader; no own-company entry; "<All Companies>" only when
// the setting asks for it and every session's user is a broker.
class COrderBookCompanyCombo : public CCompanyCombo
{
public:
    bool IncludeCompany(const CCompanyRecord& company, const CClientTradingDB& database) const override;
    bool IncludeOwnCompany(const CClientTradingDB& database) const override;
    bool OffersAllCompanies(const Zentry::ServerConnection::COrdoCollection& sessions) const override;
};

class COrderBookInstSelectDlg : public CInstSelectDlg,
                                public IOrderBookPane,
                                private IInstSelectionPane::IListener
{
public:
    static constexpr uint32_t kPaneTemplateId = 238;
    static constexpr int kCompanyId = 1011;
    static constexpr int kUserId = 1012;
    static constexpr int kPriceStateId = 1900;
    static constexpr int kSearchId = 1904;
    static constexpr int kFindId = 1427;
    static constexpr int kLabelId = 1909;
    static constexpr const wchar_t* kAllPricesText = L"<All Prices>";
    static constexpr const wchar_t* kNotFoundText = L"No instrument found that matches ";
    static constexpr const wchar_t* kNotFoundCaption = L"Instrument not found";

    // The current auto-completion candidates of a typed prefix: names
    // ordered ignoring case, one of each.
    struct CCandidates
    {
        std::wstring prefix;
        std::vector<std::wstring> names;
        size_t cursor = 0;
    };

    explicit COrderBookInstSelectDlg(CInterestContext* context);
    ~COrderBookInstSelectDlg() override;

    // IOrderBookPane.
    QWidget* GetWidget() override { return this; }
    void SetOwner(IOrderBookPane::IOwner* owner) override { m_owner = owner; }
    void SetPriceStates(const std::vector<int32_t>& states) override { m_priceStates = states; }
    void SetFilters(int32_t companyId, int32_t userId, int32_t priceState) override;
    void GetFilters(int32_t& companyId, int32_t& userId) const override;
    int32_t GetPriceState() const override;
    void TypeIntoSearch(wchar_t character) override;
    int32_t GetSelectedAccount() const override { return GetSelectedSession(); }
    const InstrumentGroups::CInstrumentGroup* GetSelectedGroup() const override
    {
        return CInstSelectDlg::GetSelectedGroup();
    }
    CInstLocator GetSelectedInstrumentLocator() const override;
    bool SelectAccount(int32_t accountId) override;
    bool SelectGroup(int32_t accountId, const GUID& group) override;
    using CInstSelectDlg::SelectInstrument;
    bool SelectInstrument(int32_t accountId, const CInstLocator& instrument) override;
    void AddSession(Zentry::ServerConnection::COrdoSession& session) override;
    bool RemoveSession(int32_t accountId) override;
    bool SelectFirstGroup(int32_t accountId) override { return CInstSelectDlg::SelectFirstGroup(accountId); }
    void RemoveAccount(int32_t accountId) override { RemoveSession(accountId); }
    void RebuildTree() override;
    std::wstring GetPersistName() const override { return L"COrderBookInstSelectDlg"; }
    // The tree's scroll positions, as the instrument selection keeps them.
    void Load(const CPersistableDetails& details) override { CInstSelectDlg::Load(details); }
    void Save(CPersistableDetails& details) override { CInstSelectDlg::Save(details); }

    // The tree's session roots are built with the session's search data.
    bool AddSession(Zentry::ServerConnection::COrdoSession& session, int32_t startGroupId, uint32_t options) override;
    void LayoutControls(int width, int height) override;

    // Auto-completion: a typed character, Backspace (8) or the Up and Down
    // arrows (the key codes of Qt) as the search edit handles them.
    void OnSearchKey(int key, wchar_t character);
    // Runs Find with the search edit's text.
    void Find();
    // Opens the selection: price entry for a new price of the instrument
    // (nothing for a read-only trader).
    void OpenSelection();

    COrderBookCompanyCombo& GetCompanyCombo() { return m_companies; }
    CTraderCombo& GetUserCombo() { return m_users; }
    gui::CComboBox& GetPriceStateCombo() { return m_states; }
    gui::CEdit& GetSearchEdit() { return m_search; }
    const std::map<int32_t, std::set<std::wstring, platform::Utf16Less>>& GetNameIndex() const { return m_names; }
    const CCandidates* GetCandidates() const { return m_candidates.get(); }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSelectionChanged(bool valid) override;
    void BuildSearchData(Zentry::ServerConnection::COrdoSession& session);
    void FillUsers(int32_t wantedId);
    Zentry::ServerConnection::COrdoSession* FindAccountSession(int32_t accountId) const;
    void NotifyOwner();

    CInterestContext* m_context;
    // Resolves the tree's instrument to one locator, asking where it must;
    // made on first use.
    std::unique_ptr<CGroupInterestInstLocator> m_groupLocator;
    IOrderBookPane::IOwner* m_owner = nullptr;
    COrderBookCompanyCombo m_companies;
    CTraderCombo m_users;
    gui::CComboBox m_states;
    gui::CEdit m_search;
    std::vector<int32_t> m_priceStates;
    int32_t m_companyId = 0;
    std::map<int32_t, std::set<std::wstring, platform::Utf16Less>> m_names;
    nsOrderBookInstSelect::CInstSearchArray m_searchArray;
    std::unique_ptr<CCandidates> m_candidates;
    bool m_selectionChanged = false;
};

// Installs the pane's maker for the order book windows.
void InstallOrderBookPane();
