#pragma once
// A manual spread deal: a deal on a period spread entered as two leg deals,
// one per period and on opposite sides, in a wizard of one deal editor page
// per leg and a summary page the user must tick; Finish sends both legs as
// two deal confirm actions in one package labelled "Zentry: Spread Deal".
// A refused spread comes back in the wizard as the user left it. Window
// thread only.

#include "trading/confirmation/DealInvestigateListCtrl.h"
#include "trading/dealentry/DealPropertiesDlg.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CClientTradingDB;
class CDealRecord;
class CInstLocator;

namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
template <typename Session> class CSessionHandle;
}

// A deal editor page of a wizard over a set of legs: it shows the leg of its
// instrument on every activation and stores it back when left.
class CDealPropertiesWizPage : public CDealPropertiesDlg
{
public:
    // Where the pages keep their legs.
    class CDealSync
    {
    public:
        virtual ~CDealSync() = default;
        // The leg of the deal's instrument takes the deal and the option
        // flags; false when no leg has that instrument.
        virtual bool StoreLeg(const CDealRecord& deal, uint32_t options) = 0;
        // The leg of the locator into the deal; false when none.
        virtual bool LoadLeg(const CInstLocator& locator, CDealRecord& deal) = 0;
    };

    CDealPropertiesWizPage(const CDealPropertiesModel::CInputs& inputs, IDealConfirmNotificationDlg& confirmation,
                           CDealSync& legs);

    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnInitDialog() override;

private:
    CDealSync& m_legs;
    bool m_firstActivation = true;
};

// A leg's page of the manual spread deal wizard: Back leaves it unchecked.
class CZentryManualSpreadDealDlg : public CDealPropertiesWizPage
{
public:
    CZentryManualSpreadDealDlg(const CDealPropertiesModel::CInputs& inputs, IDealConfirmNotificationDlg& confirmation,
                               CDealSync& legs, int32_t sessionKey);

    bool OnKillActive() override;
    int OnWizardBack() override;
    int OnWizardNext() override;
    int32_t GetAttributeDefaultsMode(const CDealRecord& deal) override;
    void ApplyAttributeDefaults(CDealRecord& deal) override;
    void SaveAttributeDefaults(const CDealRecord& deal) override;

private:
    int32_t m_sessionKey;
    bool m_movingForward = false;
};

// The summary of both legs; Finish waits until its box is ticked.
class CSpreadDealConfirmPage : public gui::CPropertyPage
{
public:
    static constexpr uint32_t kTemplateId = 7189;
    static constexpr int kFirstLabelId = 7190;
    static constexpr int kFirstListId = 7191;
    static constexpr int kSecondLabelId = 7192;
    static constexpr int kSecondListId = 7193;
    static constexpr int kReviewedId = 7194;

    CSpreadDealConfirmPage(const CClientTradingDB& database, const CDealRecord& first, const CDealRecord& second);

    bool OnSetActive() override;
    bool OnKillActive() override;
    CDealInvestigateListCtrl& GetList(bool first) noexcept { return first ? m_first : m_second; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void SetButtons();

    const CClientTradingDB& m_database;
    const CDealRecord& m_firstDeal;
    const CDealRecord& m_secondDeal;
    CDealInvestigateListCtrl m_first;
    CDealInvestigateListCtrl m_second;
};

namespace Zentry::ManualDeals
{
class CManualSpreadDeal
{
public:
    static constexpr const wchar_t* kLabel = L"Zentry: Spread Deal";

    // One leg: its deal, the lock mask of its page and the option flags of
    // its action.
    struct CLeg
    {
        std::unique_ptr<CDealRecord> deal;
        uint32_t lockMask = 0;
        uint32_t options = 0;
    };

    class CSpreadLegs : public CDealPropertiesWizPage::CDealSync
    {
    public:
        std::vector<CLeg>& GetLegs() noexcept { return m_legs; }

    protected:
        std::vector<CLeg> m_legs;
    };

    // The legs of an inter-period spread: storing a leg gives the other one
    // the initiator, the opposite side and the same time, and the aggressor
    // only the first time any leg is stored.
    class CInterPeriodDealLegs : public CSpreadLegs
    {
    public:
        // Pre-fills one leg per leg locator of the spread, sides alternating
        // from the side given, all at the server's time.
        CInterPeriodDealLegs(Zentry::ServerConnection::COrdoSession* session, const CInstLocator& spread,
                             const CClientTradingDB& database, int32_t side);
        bool StoreLeg(const CDealRecord& deal, uint32_t options) override;
        bool LoadLeg(const CInstLocator& locator, CDealRecord& deal) override;

    private:
        CLeg* Find(const CInstLocator& locator);

        const CClientTradingDB& m_database;
        bool m_counterpartyMirrored = false;
    };

    // Neither is owned.
    CManualSpreadDeal(const CClientTradingDB& database, const CInstLocator& spread)
        : m_database(database), m_spread(spread)
    {
    }
    ~CManualSpreadDeal();

    bool Start(Zentry::ServerConnection::COrdoCollection& sessions, int32_t sessionKey, int32_t side, void* parent);
    // The legs, made once for the life of the object.
    void BuildLegs(Zentry::ServerConnection::COrdoSession* session, int32_t side);
    // The wizard over the legs, which go only to the session started holds
    // (the one they were built over), or nowhere.
    bool RunWizard(Zentry::ServerConnection::COrdoCollection& sessions, int32_t sessionKey,
                   const Zentry::ServerConnection::CSessionHandle<Zentry::ServerConnection::COrdoSession>& started,
                   bool firstRun, void* parent);
    bool Send(Zentry::ServerConnection::COrdoSession* session, std::wstring& error);
    CSpreadLegs* GetLegs() const noexcept { return m_legs.get(); }

private:
    const CClientTradingDB& m_database;
    const CInstLocator& m_spread;
    std::unique_ptr<CSpreadLegs> m_legs;
};
}
