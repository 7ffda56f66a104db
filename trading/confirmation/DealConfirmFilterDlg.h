#pragma once
// The deal confirmation filter dialog: which instruments (per connection, in
// a check tree), which company and trader, which side and which role a deal
// must have to be confirmed. It runs modally over values its caller owns and
// writes them only when it ends with OK; the company list, the trader list
// and the tree are rebuilt when a session starts or ends, or when a session's
// static data changes, keeping the choices made so far. Window thread only.

#include <cstdint>
#include <memory>

#include "platform/gui/Dialog.h"
#include "platform/gui/ImageList.h"
#include "session/ServerSubscriber.h"
#include "settings/DealConfirmSettings.h"
#include "trading/deals/CompanyCombo.h"
#include "trading/deals/TraderCombo.h"
#include "ui/lists/InstrumentFilterPane.h"

class IInstrumentTreeServices;
class QButtonGroup;
namespace Zentry::ServerConnection
{
class COrdoCollection;
class COrdoSession;
}

class CDealConfirmFilterDlg : public gui::CDialog, public Zentry::ServerConnection::COrdoSubscriber
{
public:
    static constexpr uint32_t kTemplateId = 153;
    static constexpr int kTreeId = 1358;
    static constexpr int kCompanyId = 1360;
    static constexpr int kTraderId = 1361;
    static constexpr int kBuyId = 33207;
    static constexpr int kSellId = 33208;
    static constexpr int kEitherSideId = 33209;
    static constexpr int kInitiatorId = 33210;
    static constexpr int kAggressorId = 33211;
    static constexpr int kEitherRoleId = 33212;
    // The tree's style flags: checks propagate and notify; several items
    // may be selected.
    static constexpr uint32_t kTreeStyleFlags = 0x0B;
    // A company record's flag of a broker company.
    static constexpr uint32_t kBrokerCompanyFlag = 0x2;
    // Asked on OK when the tree has instruments and none of them is ticked.
    static constexpr const wchar_t* kNothingTickedText =
        L"No instrument is ticked, so deals of every instrument will be shown and confirmed. Keep this filter?";

    // The filter part of the deal confirmation settings.
    struct CValues
    {
        // Per connection id, the instruments checked and those unchecked.
        CDealConfirmSettings::CInstrumentFilter instruments;
        int32_t companyId = 0;
        bool companyIsBroker = false;
        int32_t traderId = 0;
        // Passed through; the dialog does not edit it.
        int32_t tradedAs = 2;
        // 0 buy, 1 sell, 2 either; 0 initiator, 1 aggressor, 2 either.
        int32_t buySell = 2;
        int32_t initAgg = 2;

        static CValues FromSettings(const CDealConfirmSettings& settings);
        void ToSettings(CDealConfirmSettings& settings) const;
        bool operator==(const CValues&) const = default;
    };

    // trees makes the instrument tree pane (null: the dialog shows no tree
    // and leaves the instrument selection as it is).
    CDealConfirmFilterDlg(Zentry::ServerConnection::COrdoCollection& sessions, CValues& values, QWidget* parent,
                          IInstrumentTreeServices* trees);
    ~CDealConfirmFilterDlg() override;

    // The company list, trader list, buttons and tree afresh.
    void Refresh();

    // COrdoSubscriber
    bool OnConnectionProgress(const CComsProgressPackage& progress) override;
    bool OnInternalNotification(Zentry::ServerConnection::COrdoSession& session,
                                const CZentryInternalNotification& notification) override;

    CCompanyCombo& GetCompanyCombo() noexcept { return m_companies; }
    CTraderCombo& GetTraderCombo() noexcept { return m_traders; }
    // Null without instrument trees.
    IInstrumentFilterPane* GetPane() const noexcept { return m_pane.get(); }
    // The check marks recorded so far, per connection.
    const IInstrumentFilterPane::CStore& GetCheckedStore() const noexcept { return m_checked; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnDestroy() override;

private:
    // The first session of the collection, or null.
    Zentry::ServerConnection::COrdoSession* FirstSession() const;
    void FillTraders(int32_t wantedId);
    void EnableSideAndRole();
    void RefreshLater();

    Zentry::ServerConnection::COrdoCollection& m_sessions;
    CValues& m_values;
    IInstrumentTreeServices* m_trees;
    // The tree empties its image list when it goes: the list outlives it.
    gui::CImageList m_images;
    IInstrumentFilterPane::CStore m_checked;
    std::unique_ptr<IInstrumentFilterPane> m_pane;
    CCompanyCombo m_companies;
    CTraderCombo m_traders;
    QButtonGroup* m_sides = nullptr;
    QButtonGroup* m_roles = nullptr;
    bool m_filled = false;
};
