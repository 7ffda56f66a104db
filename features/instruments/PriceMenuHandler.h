#pragma once
// The price-cell menu handler: where a command on a price cell of any trading
// object becomes work. The cell's context menu, a double click (activation)
// and the keys typed on a price cell all end here. A handler is made on the
// stack for one event through the maker that instrument selection installs
// at start-up, finds the session of the object's account, checks the
// instrument and decides from the clicked price, the user and the
// instrument's properties and state what the command means; then it asks the
// session, the price entry and trading tools, or a window of another
// subsystem (IPriceCellWindows) to do it. Window thread only.

#include "grid/objects/PriceMenuHandler.h"

#include <cstdint>
#include <memory>
#include <string>

class CWebPagePopupLauncher;
struct CPriceEntryOptions;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CPriceMenuHandler : public IPriceMenuHandler
{
public:
    // Command ids.
    static constexpr uint32_t kActivation = UINT32_MAX;
    static constexpr uint32_t kAddPrice = 32878;
    static constexpr uint32_t kAddNewPrice = 33095;
    static constexpr uint32_t kAddBidPrice = 65578;
    static constexpr uint32_t kAddAskPrice = 65579;
    static constexpr uint32_t kInstrumentDeals = 316;
    static constexpr uint32_t kLinkedInstrumentDeals = 317;
    static constexpr uint32_t kLinkedMarketDepth = 318;
    static constexpr uint32_t kMarketDepth = 32910;
    static constexpr uint32_t kOrderManagement = 324;
    static constexpr uint32_t kLinkedOrderManagement = 325;
    static constexpr uint32_t kProductInformation = 32975;
    static constexpr uint32_t kAddDeal = 32947;
    static constexpr uint32_t kAddSpreadDeal = 33065;
    static constexpr uint32_t kExerciseOption = 33218;
    static constexpr uint32_t kUserDefaults = 33038;
    static constexpr uint32_t kTicker = 33083;
    static constexpr uint32_t kFirstFavourite = 33117;
    static constexpr uint32_t kLastFavourite = 33168;
    static constexpr uint32_t kFirstMarketEvent = 1001124;
    static constexpr uint32_t kLastMarketEvent = 1001224;
    static constexpr uint32_t kEditCut = 57635;
    static constexpr uint32_t kEditCopy = 57634;
    static constexpr uint32_t kEditPaste = 57637;
    static constexpr uint32_t kUpdate = 32879;
    static constexpr uint32_t kDelete = 32880;
    static constexpr uint32_t kWithhold = 32886;
    static constexpr uint32_t kFirm = 32887;
    static constexpr uint32_t kIndicative = 32888;
    static constexpr uint32_t kInvestigate = 32889;
    static constexpr uint32_t kDealVolume = 32890;
    static constexpr uint32_t kDealSingle = 32891;
    static constexpr uint32_t kTradeSingle = 33013;
    static constexpr uint32_t kTradeVolume = 33033;
    static constexpr uint32_t kJoin = 32942;
    static constexpr uint32_t kJoinOpposite = 33097;
    static constexpr uint32_t kOrderHistory = 32949;
    static constexpr uint32_t kAddToBasket = 32974;
    static constexpr uint32_t kGroupNoAction = 33041;

    // The alias field that names an order, and the user type that may only
    // look.
    static constexpr int32_t kOrderAlias = 28;
    static constexpr uint8_t kReadOnlyTrader = 6;

    // The object's interest context and account; aggregated: the prices
    // shown are levels of an aggregated object; linked: the object's window
    // follows a dynamic instrument link. Product information pages open
    // through the launcher (not owned; null opens none).
    CPriceMenuHandler(CInterestContext* context, int32_t accountId, bool aggregated, bool linked,
                      CWebPagePopupLauncher* pages = nullptr);

    bool OnPriceActivated(CMenuMgr& menu, bool suppress, const CInstLocator& locator, int32_t side,
                          const CZQRecord* price) override;
    bool AppendMenuItems(CMenuMgr& menu, bool suppress) override;
    bool ExecuteCommand(const CCellMessage& message, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                        const CInstLocator& locator, int32_t side, const CZQRecord* price, CBaseInterest& object,
                        gridmodel::CGXGridCore* view, bool typeAheadActive) override;
    bool OnCommand(const CPriceCellCommand& command) override;

private:
    struct CCommand;
    struct CTests;

    Zentry::ServerConnection::COrdoSession* FindSession() const;
    // False for a locator that fails validation; report: the failure is
    // shown over the parent.
    bool ValidateLocator(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator, bool report,
                         void* parent) const;
    bool RunInstrumentCommand(Zentry::ServerConnection::COrdoSession& session, CCommand& command, bool& handled);
    bool RunMarketEventCommand(Zentry::ServerConnection::COrdoSession& session, const CCommand& command);
    bool RunRecordCommand(Zentry::ServerConnection::COrdoSession& session, CCommand& command, const CTests& tests);
    bool RunWithoutRecord(Zentry::ServerConnection::COrdoSession& session, CCommand& command, const CTests& tests);
    bool TradeThroughAggregated(Zentry::ServerConnection::COrdoSession& session, const CCommand& command,
                                const CZQRecord* record, uint32_t flag);
    void JoinFromRecord(Zentry::ServerConnection::COrdoSession& session, const CCommand& command, bool opposite);
    void ShowProductInformation(Zentry::ServerConnection::COrdoSession& session, const CInstLocator& locator,
                                void* parent);
    bool RunGroupPrices(const CPriceCellCommand& command);
    CPriceEntryOptions EntryOptions(const CCommand& command, bool update, wchar_t typed) const;

    CInterestContext* m_context;
    int32_t m_accountId;
    bool m_aggregated;
    bool m_linked;
    CWebPagePopupLauncher* m_pages;
};

// The maker the trading objects make their handlers through.
class CPriceMenuHandlerMaker : public IPriceMenuHandlerMaker
{
public:
    // Product information pages open in the program's HTML pop-up.
    CPriceMenuHandlerMaker();
    // ... or through the launcher given (not owned).
    explicit CPriceMenuHandlerMaker(CWebPagePopupLauncher* pages);
    ~CPriceMenuHandlerMaker() override;

    std::unique_ptr<IPriceMenuHandler> Make(CInterestContext* context, int32_t accountId, bool aggregated,
                                            bool dynamicWindow) override;

private:
    std::unique_ptr<CWebPagePopupLauncher> m_ownPages;
    CWebPagePopupLauncher* m_pages;
};

// The product information text: an optional placement ("x, y, width,
// height" or "width, height" before the address) and the address; a text
// without a size opens 300 by 300 at the system's place (x and y -1).
struct CPopupPlacement
{
    int x = -1;
    int y = -1;
    int width = 300;
    int height = 300;
};
void ParsePopupPlacement(std::wstring& text, CPopupPlacement& placement);
