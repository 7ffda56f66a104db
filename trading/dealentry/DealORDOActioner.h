#pragma once
// The trade executor: one trade against one side of one instrument. It
// copies the prices that may be dealt (best first), lets a best-deal chooser
// pick which of them make up the quantity the trade dialog asks for, and
// finally sends one multi-action package labelled "Zentry: Deal": updates
// that withhold the own prices the dialog chose, then the deals (one deal
// per chosen price, one server-side volume deal, or on a price priority FIFO
// engine one fill-or-kill order on the other side).
//
// It reads the session's prices, trading database and instrument properties
// and never changes them. Window thread only; it lives for one launcher
// call, and the dialog's pointer to it must not outlive it.

#include "records/ActionTarget.h"
#include "records/AttribValsCollection.h"
#include "records/InstLocator.h"
#include "records/ZQRecord.h"
#include "trading/dealentry/BestDealChooser.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CInstPriceList;
class CPriceMatcher;
class CZQRecordReg;

namespace CoreActionTypes
{
class CMultiActionRecord;
}
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CDealORDOActioner
{
public:
    using CQuantity = CZQRecord::CQuantity;
    using CPrice = CZQRecord::CPrice;
    using CRecords = std::vector<std::unique_ptr<CZQRecord>>;
    using CDeals = CBestDealChooser::CDeals;

    // Trade modes.
    static constexpr int32_t DealQuantity = 1;
    static constexpr int32_t DealOrder = 2;
    // Results of Execute.
    static constexpr int ExecuteTraded = 2;
    static constexpr int ExecuteFailed = 1;
    static constexpr int ExecuteFailedRefreshed = 0;

    // There is no price that can be dealt.
    class XNoPrice
    {
    };
    // The server did not execute the package; the text is shown.
    class XServerError
    {
    public:
        explicit XServerError(std::wstring text) : m_text(std::move(text)) {}
        const std::wstring& GetText() const noexcept { return m_text; }

    private:
        std::wstring m_text;
    };

    // From a clicked price: its locator, side and attribute values, and the
    // deals chosen from it. Throws XNoPrice when nothing can be dealt and the
    // chooser's refusals (CBestDealChooser::XRefused) and XInvalidStep.
    CDealORDOActioner(Zentry::ServerConnection::COrdoSession& session, int32_t tradeMode, int32_t company,
                      int32_t trader, const CZQRecord& price);
    // From the best tradable price of the instrument's side, with default
    // attribute values; the same exceptions.
    CDealORDOActioner(Zentry::ServerConnection::COrdoSession& session, int32_t tradeMode, int32_t company,
                      int32_t trader, const CInstLocator& instrument, int32_t side);
    ~CDealORDOActioner();
    CDealORDOActioner(const CDealORDOActioner&) = delete;
    CDealORDOActioner& operator=(const CDealORDOActioner&) = delete;

    // The chooser's deals for the quantity; on success the average price.
    bool SetQuantity(const CQuantity& quantity, CPrice& averagePrice);
    // One achievable step up (+1) or down (-1) from the quantity and the
    // deals for it; false when either fails or for another direction.
    bool StepQuantity(const CQuantity& quantity, int direction, CPrice& averagePrice, CQuantity& newQuantity);
    CQuantity GetTotalChosenQuantity() const;

    void SetWantedQuantity(const CQuantity& quantity) { m_wantedQuantity = quantity; }
    // The own price (one of the own list) is withheld before dealing.
    void AddToWithholdList(const CZQRecord& ownPrice) { m_withhold.push_back(&ownPrice); }
    void SetBrokerCompanyId(int32_t id) noexcept { m_brokerCompanyId = id; }
    void SetTradingAccountId(int32_t id) noexcept { m_accountId = id; }

    // Whether the own price must be withheld for the chosen deals: it would
    // otherwise stand ahead of the last chosen price on its side.
    bool MustWithhold(const CZQRecord& ownPrice);
    // Chooses again from the live prices for the company and trader; false
    // when nothing can be dealt any more.
    bool Refresh(int32_t company, int32_t trader);
    // Sends the trade: ExecuteTraded, ExecuteFailed, or ExecuteFailedRefreshed
    // (failed, and the prices were chosen again). Every outcome but a plain
    // success is told to the user over the parent window.
    int Execute(bool separateDeals, void* parent);

    // The first tradable price of the instrument's side in price order for
    // the company: a price that is not tradable ends the walk unless it is
    // calculated, another company's, or one the user may amend. Null when
    // there is none (or no price list).
    static const CZQRecord* FindBestTradable(Zentry::ServerConnection::COrdoSession& session,
                                             const CInstLocator& instrument, int32_t side, int32_t company);

    int32_t GetTradeMode() const noexcept { return m_tradeMode; }
    int32_t GetTargetSide() const noexcept { return m_side; }
    const CRecords& GetCandidates() const noexcept { return m_candidates; }
    const CDeals& GetChosen() const noexcept { return m_chosen; }
    const CRecords& GetOwnPrices() const noexcept { return m_own; }
    const CPrice& GetAveragePrice() const noexcept { return m_averagePrice; }
    // Whether the user may trade for the company and trader in focus.
    bool IsPartyAllowed() const noexcept { return m_partyAllowed; }
    bool IsPlainDeal() const noexcept { return m_plainDeal; }
    // The party block of every deal request.
    CActionTarget InstructedBy() const;

private:
    using CPackagePtr = boost::intrusive_ptr<CoreActionTypes::CMultiActionRecord>;

    void ChooseDeals(const CZQRecord& start);
    void CheckDealingAllowed() const;
    void CollectVolumePrices(const CZQRecord& clicked);
    void CollectOrderPrice(const CZQRecord& clicked);
    void CollectOwnPrices();
    void MakeChooser();
    // The first tradable price of the side in price order, skipping the
    // untradable prices that cannot end the walk; throws XNoPrice.
    const CZQRecord& FindBestTradablePrice() const;
    bool IsPartyPermitted() const;
    void ClearLists();

    void AddPriceUpdates(CoreActionTypes::CMultiActionRecord& package) const;
    void AddDealActions(CoreActionTypes::CMultiActionRecord& package) const;
    void AddBestVolumeDeal(CoreActionTypes::CMultiActionRecord& package) const;
    void AddFillOrKillOrder(CoreActionTypes::CMultiActionRecord& package) const;
    // Hands the package to the session; the warning text of the actions that
    // failed beside an executed trade. Throws XServerError.
    std::wstring Send(CPackagePtr package) const;

    bool HasPropertyFlags(uint64_t flags) const;
    CInstPriceList* FindPriceList() const;
    CZQRecordReg& Registry() const;

    Zentry::ServerConnection::COrdoSession& m_session;
    CInstLocator m_instrument;
    int32_t m_side = 0;
    int32_t m_tradeMode;
    int32_t m_company;
    int32_t m_trader;
    PrcFmt::CAttribValsCollection m_attributeValues;
    CRecords m_candidates;
    // The candidates as the chooser reads them.
    CBestDealChooser::CCandidates m_candidatePointers;
    CDeals m_chosen;
    CRecords m_own;
    std::vector<const CZQRecord*> m_withhold;
    CPrice m_averagePrice;
    bool m_partyAllowed = false;
    int32_t m_brokerCompanyId = 0;
    std::unique_ptr<CBestDealChooser> m_chooser;
    CQuantity m_wantedQuantity;
    int32_t m_accountId = 0;
    bool m_plainDeal = false;
};
