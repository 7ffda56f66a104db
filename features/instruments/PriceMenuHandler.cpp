#include "features/instruments/PriceMenuHandler.h"

#include "app/shell/HtmlPopupWnd.h"
#include "app/shell/WebPagePopupLauncher.h"
#include "features/instruments/PriceCellWindows.h"
#include "foundation/Exception.h"
#include "grid/interests/AggregatedInterest.h"
#include "grid/interests/BaseInterest.h"
#include "grid/interests/GroupCtrlInterest.h"
#include "grid/interests/InstrumentGroupInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/objects/FrontEndPrice.h"
#include "grid/objects/GridCellUtils.h"
#include "grid/objects/GridDispObj.h"
#include "grid/objects/ManualDealAnswers.h"
#include "grid/objects/PriceEntryTools.h"
#include "grid/objects/PriceMenu.h"
#include "packages/MarketEvent.h"
#include "platform/files/ResourcePackage.h"
#include "platform/windowing/Prompter.h"
#include "records/CalculatedZqRecord.h"
#include "records/PriceLocator.h"
#include "records/ZQRecord.h"
#include "session/OrdoSession.h"
#include "session/SessionCaches.h"
#include "session/SessionTradingDB.h"
#include "session/ZQRecordReg.h"
#include "settings/FavouritesList.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstGroupCollection.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/controls/MenuMgr.h"

#include <QWidget>

#include <cwctype>
#include <vector>

using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::CSessionMenu;

namespace
{
IPriceCellWindows* g_priceCellWindows = nullptr;

// Instrument property control flags.
constexpr uint64_t kTradeable = 0x1;
constexpr uint64_t kAllowVolumeDealing = 0x2;
constexpr uint64_t kAllowSingleDealing = 0x8;
// The instrument state's action bit for trading.
constexpr uint32_t kStateAllowsTrading = 0x2;
// Every check of a locator's validation.
constexpr uint32_t kAllValidationChecks = 255;
// Price states of the group's firm and withhold command.
constexpr uint32_t kFirmState = 0x1;
constexpr uint32_t kWithheldState = 0x8;
constexpr uint32_t kLiveStates = 0x31;
// Engine types on which a price may be joined on the other side.
constexpr int32_t kAutoMatchingEngine = 3;
constexpr int32_t kFifoEngine = 6;

constexpr const wchar_t* kInstrumentErrorCaption = L"Instrument Error";

bool IsMarketEventCommand(uint32_t command)
{
    return command >= CPriceMenuHandler::kFirstMarketEvent && command <= CPriceMenuHandler::kLastMarketEvent;
}

bool IsReadOnlyTrader(const COrdoSession& session)
{
    return session.GetTradingDB().GetOwnUserRecord().GetUserType() == CPriceMenuHandler::kReadOnlyTrader;
}

bool StartsWithDigit(const std::wstring& token)
{
    return !token.empty() && std::iswdigit(token[0]) != 0;
}

int ToNumber(const std::wstring& token)
{
    try
    {
        return std::stoi(token);
    }
    catch (const std::exception&)
    {
        return 0;
    }
}
}

namespace
{
// The commands that open a window of another subsystem, by that window.
struct CWindowCommand
{
    uint32_t command;
    IPriceCellWindows::EWindow window;
};
constexpr CWindowCommand kWindowCommands[] = {
    {CPriceMenuHandler::kInstrumentDeals, IPriceCellWindows::InstrumentDeals},
    {CPriceMenuHandler::kLinkedInstrumentDeals, IPriceCellWindows::InstrumentDeals},
    {CPriceMenuHandler::kMarketDepth, IPriceCellWindows::MarketDepth},
    {CPriceMenuHandler::kLinkedMarketDepth, IPriceCellWindows::MarketDepth},
    {CPriceMenuHandler::kOrderManagement, IPriceCellWindows::OrderManagement},
    {CPriceMenuHandler::kLinkedOrderManagement, IPriceCellWindows::OrderManagement},
    {CPriceMenuHandler::kAddDeal, IPriceCellWindows::ManualDeal},
    {CPriceMenuHandler::kAddSpreadDeal, IPriceCellWindows::ManualDeal},
    {CPriceMenuHandler::kExerciseOption, IPriceCellWindows::OptionExercise},
    {CPriceMenuHandler::kUserDefaults, IPriceCellWindows::UserDefaults},
    {CPriceMenuHandler::kTicker, IPriceCellWindows::Ticker},
    {CPriceMenuHandler::kOrderHistory, IPriceCellWindows::OrderHistory},
    {CPriceMenuHandler::kAddToBasket, IPriceCellWindows::DealBasket},
};

// The installed opener when it can open the window; null otherwise.
IPriceCellWindows* OpenerOf(IPriceCellWindows::EWindow window)
{
    IPriceCellWindows* windows = GetPriceCellWindows();
    return windows && windows->IsAvailable(window) ? windows : nullptr;
}

// The menu's entries whose window cannot be opened are greyed.
void GreyWindowsNotAvailable(CSessionMenu& menu)
{
    for (const CWindowCommand& entry : kWindowCommands)
        if (const auto found = menu.find(entry.command); found != menu.end() && !OpenerOf(entry.window))
            found->second.state = Zentry::ServerConnection::CSessionMenuEntry::Disabled;
}
}

IPriceCellWindows* SetPriceCellWindows(IPriceCellWindows* windows) noexcept
{
    IPriceCellWindows* before = g_priceCellWindows;
    g_priceCellWindows = windows;
    return before;
}

IPriceCellWindows* GetPriceCellWindows() noexcept
{
    return g_priceCellWindows;
}

void ParsePopupPlacement(std::wstring& text, CPopupPlacement& placement)
{
    placement = CPopupPlacement();
    // Tokens at blanks and commas, each with where the text after it starts.
    std::vector<std::wstring> tokens;
    std::vector<size_t> ends;
    size_t at = 0;
    while (at < text.size())
    {
        while (at < text.size() && (text[at] == L' ' || text[at] == L','))
            ++at;
        const size_t start = at;
        while (at < text.size() && text[at] != L' ' && text[at] != L',')
            ++at;
        if (at > start)
        {
            tokens.push_back(text.substr(start, at - start));
            ends.push_back(at);
        }
    }
    if (tokens.empty())
        return;
    if (!StartsWithDigit(tokens[0]))
    {
        text = tokens[0];
        return;
    }
    const int a = ToNumber(tokens[0]);
    const int b = tokens.size() > 1 ? ToNumber(tokens[1]) : 0;
    if (tokens.size() > 2 && StartsWithDigit(tokens[2]))
    {
        placement.x = a;
        placement.y = b;
        placement.width = ToNumber(tokens[2]);
        placement.height = tokens.size() > 3 ? ToNumber(tokens[3]) : 0;
        std::wstring rest = tokens.size() > 3 ? text.substr(ends[3]) : std::wstring();
        const size_t first = rest.find_first_not_of(L" ,");
        text = first == std::wstring::npos ? std::wstring() : rest.substr(first);
        return;
    }
    placement.width = a;
    placement.height = b;
    text = tokens.size() > 2 ? tokens[2] : std::wstring();
}

// One command as the handler works it out.
struct CPriceMenuHandler::CCommand
{
    IMwiMarshaller* marshaller = nullptr;
    uint32_t id = 0;
    uintptr_t extra = 0;
    gridmodel::ROWCOL row = 0;
    gridmodel::ROWCOL col = 0;
    CInstLocator locator;
    int32_t side = 0;
    const CZQRecord* record = nullptr;
    CBaseInterest* object = nullptr;
    void* parent = nullptr;
    // Typed keys do not start order entry (the user types an instrument's
    // name into the object).
    bool noTypedEntry = false;
};

// The instrument's tests at the time of the command.
struct CPriceMenuHandler::CTests
{
    bool tradeable = false;
    bool volumeDealing = false;
    bool singleDealing = false;
    bool tradingAllowed = false;
};

CPriceMenuHandler::CPriceMenuHandler(CInterestContext* context, int32_t accountId, bool aggregated, bool linked,
                                     CWebPagePopupLauncher* pages)
    : m_context(context), m_accountId(accountId), m_aggregated(aggregated), m_linked(linked), m_pages(pages)
{
}

COrdoSession* CPriceMenuHandler::FindSession() const
{
    return m_context ? m_context->FindSession(m_accountId) : nullptr;
}

bool CPriceMenuHandler::ValidateLocator(COrdoSession& session, const CInstLocator& locator, bool report,
                                        void* parent) const
{
    try
    {
        session.GetTradingDB().GetInstCollection().ValidateLocator(locator, session.GetServerTime(),
                                                                   kAllValidationChecks);
        return true;
    }
    catch (const CInstCollection::XValidationFailure& failure)
    {
        if (report)
            platform::MessageBox(CInstCollection::GetInstrumentValidationText(failure.GetCode()),
                                 kInstrumentErrorCaption, platform::MB_OK | platform::MB_ICONERROR, parent);
        return false;
    }
}

bool CPriceMenuHandler::OnPriceActivated(CMenuMgr& menu, bool suppress, const CInstLocator& locator, int32_t side,
                                         const CZQRecord* price)
{
    if (suppress)
        return false;
    COrdoSession* session = FindSession();
    if (!session || !ValidateLocator(*session, locator, false, nullptr))
        return false;
    // The session fills the menu: its own items, the window-side price's and
    // the favourites'.
    CSessionMenu entries;
    const uint32_t favourites = m_linked ? 1u : 0u;
    if (price)
        session->AddPriceMenuItems(*price, entries, m_aggregated, favourites);
    else
        session->AddInstrumentCellMenuItems(locator, side, entries, m_aggregated, favourites);
    GreyWindowsNotAvailable(entries);
    RecordSessionMenu(entries, menu);
    return true;
}

bool CPriceMenuHandler::AppendMenuItems(CMenuMgr& menu, bool suppress)
{
    if (suppress)
        return false;
    COrdoSession* session = FindSession();
    std::wstring alias = L"Order";
    if (session)
    {
        if (IsReadOnlyTrader(*session))
            return false;
        const CClientTradingDB& database = session->GetTradingDB();
        if (const CAliasBundle* bundle =
                database.GetAliases().FindBundle(database.GetInstCollection().GetAliasBundleId(CInstLocator())))
            alias = bundle->GetAlias(kOrderAlias);
    }
    menu.SetItemState(kAddPrice, MenuItemEnabled);
    menu.FormatItemText(kAddPrice, L"Add %s", alias);
    return false;
}

CPriceEntryOptions CPriceMenuHandler::EntryOptions(const CCommand& command, bool update, wchar_t typed) const
{
    CPriceEntryOptions options;
    if (!update && typed == 0)
        return options;
    options.active = true;
    options.character = typed == 0 ? CPriceEntryOptions::kNoCharacter : static_cast<uint16_t>(typed);
    options.noCharacter = update;
    // Typing goes to the quantity first when the clicked cell is one.
    const bool swap = CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings().GetSwapPriceQty();
    if (!command.object)
        options.quantityFirst = swap;
    else
    {
        const int32_t position =
            static_cast<int32_t>(command.object->AreFieldsAlongRows() ? command.row : command.col);
        options.quantityFirst = swap ? !command.object->IsFieldInSecondSet(position)
                                     : command.object->IsFieldInFirstSet(position);
    }
    return options;
}

bool CPriceMenuHandler::ExecuteCommand(const CCellMessage& message, gridmodel::ROWCOL row, gridmodel::ROWCOL col,
                                       const CInstLocator& locator, int32_t side, const CZQRecord* price,
                                       CBaseInterest& object, gridmodel::CGXGridCore* view, bool typeAheadActive)
{
    CCommand command;
    command.marshaller = message.marshaller;
    command.id = message.commandId;
    command.extra = message.commandData;
    command.row = row;
    command.col = col;
    command.locator = locator;
    command.side = side;
    command.record = price;
    command.object = &object;
    command.parent = dynamic_cast<QWidget*>(view);
    command.noTypedEntry = typeAheadActive;

    // Design mode only asks whether a command would be taken.
    if (message.design)
        return command.id == kEditCut && (row != 0 || col != 0);
    COrdoSession* session = FindSession();
    if (!session)
        return false;
    if (!ValidateLocator(*session, command.locator, true, command.parent))
        return true;

    if (!IsMarketEventCommand(command.id) && command.extra != 0)
    {
        // The order id bound to a price's menu entry: the price as it is now.
        const auto orderId = static_cast<int32_t>(command.extra);
        if (const CEngineInstanceRecord* engine = session->GetSessionTradingDB().FindEngineInstance(command.locator))
            if (const CZQRecord* found =
                    session->GetRecordReg().Find(CPriceLocator(CEngineId(engine->GetEngineId()), COrderId(orderId))))
                command.record = found;
    }

    CTests tests;
    const Zentry::ServerConnection::ISessionTradingDB& sessionDatabase = session->GetSessionTradingDB();
    tests.tradeable = sessionDatabase.HasPropertyControlFlags(command.locator, kTradeable);
    tests.volumeDealing = tests.tradeable && sessionDatabase.HasPropertyControlFlags(command.locator, kAllowVolumeDealing);
    tests.singleDealing = tests.tradeable && sessionDatabase.HasPropertyControlFlags(command.locator, kAllowSingleDealing);
    tests.tradingAllowed = sessionDatabase.InstrumentStateAllows(
        command.record ? command.record->GetInstLocator() : command.locator, kStateAllowsTrading);

    if (command.id == kAddBidPrice || command.id == kAddAskPrice)
    {
        command.side = command.id == kAddBidPrice ? 1 : 2;
        command.id = kAddPrice;
    }

    bool handled = true;
    if (RunInstrumentCommand(*session, command, handled))
        return handled;
    return command.record ? RunRecordCommand(*session, command, tests) : RunWithoutRecord(*session, command, tests);
}

bool CPriceMenuHandler::RunInstrumentCommand(COrdoSession& session, CCommand& command, bool& handled)
{
    handled = true;
    const nsDynamicInstLink::CChannelId channel = command.object->GetLinkChannel();
    const uint32_t id = command.id;
    switch (id)
    {
    case kAddPrice:
    case kAddNewPrice:
    {
        const CPriceEntryOptions options;
        session.DoPriceAction(command.locator, command.side, 0, command.parent, &options);
        return true;
    }
    case kInstrumentDeals:
    case kLinkedInstrumentDeals:
        if (IPriceCellWindows* windows = OpenerOf(IPriceCellWindows::InstrumentDeals))
            windows->OpenInstrumentDeals(session, command.locator,
                                         id == kLinkedInstrumentDeals ? channel : nsDynamicInstLink::kNoChannel,
                                         command.parent);
        return true;
    case kLinkedMarketDepth:
    case kMarketDepth:
        if (IPriceCellWindows* windows = OpenerOf(IPriceCellWindows::MarketDepth))
            windows->OpenMarketDepth(*command.object, m_accountId, command.locator,
                                     id == kLinkedMarketDepth ? channel : nsDynamicInstLink::kNoChannel, command.parent);
        return true;
    case kOrderManagement:
    case kLinkedOrderManagement:
        if (IPriceCellWindows* windows = OpenerOf(IPriceCellWindows::OrderManagement))
            windows->OpenOrderManagement(session, command.locator,
                                         id == kLinkedOrderManagement ? channel : nsDynamicInstLink::kNoChannel,
                                         command.parent);
        return true;
    case kProductInformation:
        ShowProductInformation(session, command.locator, command.parent);
        return true;
    case kAddDeal:
    case kAddSpreadDeal:
    {
        const bool spread = id == kAddSpreadDeal;
        const IManualDealAnswers* answers = GetManualDealAnswers();
        const std::vector<CInstLocator> instruments{command.locator};
        const int32_t action = !answers   ? IManualDealAnswers::NotOffered
                               : spread ? answers->GetSpreadDealAction(session, instruments)
                                        : answers->GetDealAction(session, instruments);
        if (action != IManualDealAnswers::Available)
            platform::MessageBox(L"Manual deals are not permitted for this session.",
                                 spread ? L"Add Spread Deal Error" : L"Add Deal Error",
                                 platform::MB_OK | platform::MB_ICONERROR | platform::MB_TASKMODAL, command.parent);
        else if (IPriceCellWindows* windows = OpenerOf(IPriceCellWindows::ManualDeal))
            windows->OpenManualDeal(m_context, session, command.locator, command.side, spread, command.parent);
        return true;
    }
    case kExerciseOption:
        if (IPriceCellWindows* windows = OpenerOf(IPriceCellWindows::OptionExercise))
            windows->OpenOptionExercise(session, command.locator, command.parent);
        return true;
    case kUserDefaults:
        if (IPriceCellWindows* windows = OpenerOf(IPriceCellWindows::UserDefaults))
        {
            try
            {
                windows->OpenUserDefaults(m_context, session, command.locator, command.parent);
            }
            catch (const XInstrumentNotInGroup& e)
            {
                platform::MessageBox(GetExceptionMessage(e), L"User Defaults Error",
                                     platform::MB_OK | platform::MB_ICONERROR | platform::MB_TASKMODAL,
                                     command.parent);
            }
        }
        return true;
    case kTicker:
    {
        std::vector<CInstLocator> instruments;
        if (auto* group = dynamic_cast<CInstrumentGroupInterest*>(command.object))
            group->CollectGroupInstruments(session, instruments, group->GetIncludeFlag());
        else
            switch (command.object->GetTypeId())
            {
            case kPricesInterestId:
            case kInstDetailsInterestId:
            case kAggregatedInterestId:
                instruments.push_back(command.locator);
                break;
            default:
                break;
            }
        if (IPriceCellWindows* windows = OpenerOf(IPriceCellWindows::Ticker); windows && !instruments.empty())
            windows->OpenTicker(session, instruments, command.parent);
        return true;
    }
    case kEditCopy:
    case 33101:
    case 33102:
    case 33103:
    case 33104:
    case 33105:
    case 33106:
    case 33107:
    case 33108:
    case 33109:
    case 32841:
    case 32842:
    case 32843:
        handled = false;
        return true;
    case kEditCut:
    case kEditPaste:
        return false;
    default:
        break;
    }
    if (id >= kFirstFavourite && id <= kLastFavourite)
    {
        CFavouritesList::Instance().OpenByCommand(id, channel.Get(), &command.locator);
        return true;
    }
    if (IsMarketEventCommand(id))
    {
        RunMarketEventCommand(session, command);
        return true;
    }
    return false;
}

bool CPriceMenuHandler::RunMarketEventCommand(COrdoSession& session, const CCommand& command)
{
    const CMarketEventPtr event = session.GetMarketEventsCache().GetMarketEvent(static_cast<int32_t>(command.extra));
    if (!event)
    {
        platform::MessageBox(L"The specified command no longer exists", L"Invalid command",
                             platform::MB_OK | platform::MB_ICONERROR | platform::MB_TASKMODAL, command.parent);
        return false;
    }
    if (platform::MessageBox(L"Run command '" + event->GetName() + L"' now?", L"Run command",
                             platform::MB_YESNO | platform::MB_ICONQUESTION, command.parent) != platform::IDYES)
        return false;
    try
    {
        // A copy of the whole event (its internal flag, schedule and display
        // time with the rest), new and enabled, for the one instrument.
        auto copy = std::make_shared<CMarketEvent>(*event);
        copy->SetId(0);
        CMarketEventTargets target;
        target.AddInstrument(command.locator);
        copy->SetTargets(target);
        copy->SetStatus(0);
        // The session may have loaded itself again while the question was
        // open: its cache as it is now.
        session.GetMarketEventsCache().InsertMarketEvent(copy);
        return true;
    }
    catch (const std::exception& e)
    {
        platform::MessageBox(GetExceptionMessage(e), L"Error",
                             platform::MB_OK | platform::MB_ICONERROR | platform::MB_TASKMODAL, command.parent);
        return false;
    }
}

bool CPriceMenuHandler::RunRecordCommand(COrdoSession& session, CCommand& command, const CTests& tests)
{
    const CZQRecord* record = command.record;
    if (command.id == kActivation)
    {
        if (m_aggregated)
            command.id = tests.volumeDealing && tests.tradingAllowed && IsPriceTradable(*record) ? kDealVolume : kUpdate;
        else
        {
            const int32_t focus = session.GetCompanyInFocus();
            const bool own = COrdoSession::IsValidCompanyId(focus) && !DuviZode::IsLocallyCalculatedPrice(*record) &&
                             !record->IsImplied() && record->GetCompanyId() == focus;
            if (!record->IsFirm() || own)
                command.id = kUpdate;
            else if (IsPriceTradable(*record) && tests.tradingAllowed)
            {
                if (tests.singleDealing)
                    command.id = kDealSingle;
                else if (tests.volumeDealing)
                    command.id = kDealVolume;
                else
                    return false;
            }
            else if (session.IsBrokerUser() && !record->IsImplied())
                command.id = kUpdate;
            else
            {
                const CPriceEntryOptions options;
                session.DoPriceAction(command.locator, command.side, 0, command.parent, &options);
                return true;
            }
        }
    }

    if (m_aggregated)
    {
        auto* aggregated = dynamic_cast<CAggregatedInterest*>(command.object);
        switch (command.id)
        {
        case kUpdate:
        case kDelete:
        case kWithhold:
        case kFirm:
        case kIndicative:
            record = aggregated ? aggregated->FindOwnOrAnyPrice(session, command.side, record) : nullptr;
            if (!record)
                return true;
            break;
        case kInvestigate:
        case kOrderHistory:
        case kAddToBasket:
            return true;
        default:
            if (IsKeypadCommand(command.id))
            {
                record = aggregated ? aggregated->FindOwnOrAnyPrice(session, command.side, record) : nullptr;
                if (!record)
                    return true;
            }
            break;
        }
    }

    switch (command.id)
    {
    case kUpdate:
    {
        const CPriceEntryOptions options = EntryOptions(command, true, 0);
        session.DoPriceAction(*record, 1, command.parent, &options);
        return true;
    }
    case kDelete:
    {
        const CPriceEntryOptions options;
        session.DoPriceAction(*record, 2, command.parent, &options);
        return true;
    }
    case kWithhold:
        session.RequestPriceState(*record, command.parent, COrdoSession::Withdraw);
        return true;
    case kFirm:
        session.RequestPriceState(*record, command.parent, COrdoSession::RestoreOrGoLive);
        return true;
    case kIndicative:
        session.RequestPriceState(*record, command.parent, COrdoSession::MakeIndicative);
        return true;
    case kInvestigate:
        session.InvestigatePrice(command.marshaller, *record, command.parent);
        return true;
    case kDealVolume:
        if (session.CanDeal(record->GetInstLocator()))
        {
            if (m_aggregated)
                TradeThroughAggregated(session, command, record, 0);
            else
                session.TradeQuantity(*record, command.parent, 0);
        }
        return true;
    case kDealSingle:
    case kTradeSingle:
    case kTradeVolume:
        if (tests.tradingAllowed)
        {
            const uint32_t flag = command.id == kDealSingle ? 0 : 1;
            if (m_aggregated)
                TradeThroughAggregated(session, command, record, flag);
            else if (command.id == kTradeVolume)
                session.TradeQuantity(*record, command.parent, flag);
            else
                session.TradeOrder(*record, command.parent, flag);
        }
        return true;
    case kJoin:
    {
        CCommand join = command;
        join.record = record;
        JoinFromRecord(session, join, false);
        return true;
    }
    case kJoinOpposite:
    {
        int32_t engineType = 0;
        if (!record->HasActivationPrice() && session.GetEngineType(record->GetInstLocator(), engineType) &&
            (engineType == kAutoMatchingEngine || engineType == kFifoEngine))
        {
            CCommand join = command;
            join.record = record;
            JoinFromRecord(session, join, true);
        }
        return true;
    }
    case kOrderHistory:
        if (IPriceCellWindows* windows = OpenerOf(IPriceCellWindows::OrderHistory))
            windows->OpenOrderHistory(session, *record, command.parent);
        return true;
    case kAddToBasket:
    {
        // An instrument without basket trading is the basket's to refuse:
        // it says why, where a skipped command would leave the trader
        // without a word.
        IPriceCellWindows* windows = OpenerOf(IPriceCellWindows::DealBasket);
        if (tests.tradingAllowed && tests.singleDealing && windows && !windows->AddToDealBasket(session, *record))
            if (auto* parent = static_cast<QWidget*>(command.parent))
                parent->setFocus();
        return true;
    }
    case 0:
        return true;
    default:
        break;
    }
    if (IsKeypadCommand(command.id))
    {
        const CPriceEntryOptions options = EntryOptions(command, false, GetKeypadCharacter(command.id));
        if (CanAmendPrice(*record, session.GetSessionTradingDB()))
            session.DoPriceAction(*record, 1, command.parent, &options);
        else
            session.DoPriceAction(command.locator, command.side, 0, command.parent, &options);
        return true;
    }
    return false;
}

bool CPriceMenuHandler::RunWithoutRecord(COrdoSession& session, CCommand& command, const CTests& tests)
{
    if (command.id == kActivation)
    {
        const CPriceEntryOptions options;
        session.DoPriceAction(command.locator, command.side, 0, command.parent, &options);
        return true;
    }
    if (IsKeypadCommand(command.id))
    {
        if (!command.noTypedEntry)
        {
            const CPriceEntryOptions options = EntryOptions(command, false, GetKeypadCharacter(command.id));
            session.DoPriceAction(command.locator, command.side, 0, command.parent, &options);
        }
        return true;
    }
    if (command.id != kDealVolume && command.id != kDealSingle)
        // Not a command of an empty price cell: the frame's own commands
        // (Disconnect, Deals...) go on to the frame.
        return false;
    if (tests.tradingAllowed)
    {
        if (command.side != 1 && command.side != 2)
            command.side = session.FindPriceForCompanyInFocus(command.locator, 1)   ? 1
                           : session.FindPriceForCompanyInFocus(command.locator, 2) ? 2
                                                                                    : 1;
        if (m_aggregated)
            TradeThroughAggregated(session, command, nullptr, 0);
        else if (command.id == kDealVolume)
            session.TradeQuantityAt(command.locator, command.side, command.parent);
        else
            session.TradeOrderAt(command.locator, command.side, command.parent);
    }
    return true;
}

bool CPriceMenuHandler::TradeThroughAggregated(COrdoSession& session, const CCommand& command, const CZQRecord* record,
                                               uint32_t flag)
{
    auto* aggregated = dynamic_cast<CAggregatedInterest*>(command.object);
    if (!aggregated)
        return false;
    const CZQRecord* price = aggregated->FindDealablePrice(session, command.side, record);
    return price && price->IsTradable(0) && session.TradeQuantity(*price, command.parent, flag);
}

void CPriceMenuHandler::JoinFromRecord(COrdoSession& session, const CCommand& command, bool opposite)
{
    std::unique_ptr<CZQRecord> prefill = command.record->Clone();
    // The other side at the same price: a bid's price is stored with its
    // sign reversed, so the stored value changes sign with the side.
    if (opposite)
    {
        const int32_t side = command.record->GetSide() == 1 ? 2 : 1;
        if (command.record->HasPresence(ZQP_PRICE))
            prefill->SetBidAskPrice(side, command.record->GetPriceValue());
        else
            prefill->SetSide(side);
    }
    session.DoPriceAction(*prefill, 3, command.parent, nullptr);
}

void CPriceMenuHandler::ShowProductInformation(COrdoSession& session, const CInstLocator& locator, void* parent)
{
    const std::wstring property = session.GetSessionTradingDB().GetProductInformationLink(locator);
    std::wstring address = property;
    CPopupPlacement placement;
    ParsePopupPlacement(address, placement);
    // Only web pages are shown.
    QWidget* frame = parent ? static_cast<QWidget*>(parent)->window() : nullptr;
    if (m_pages && IsWebPageAddress(address) &&
        m_pages->Launch(frame, address, placement.x, placement.y, placement.width, placement.height))
        return;
    platform::MessageBox(L"Failed to display Product Information (" + property + L")", platform::GetApplicationTitle(),
                         platform::MB_OK | platform::MB_ICONERROR, parent);
}

bool CPriceMenuHandler::OnCommand(const CPriceCellCommand& command)
{
    switch (command.commandId)
    {
    case kAddPrice:
    case kDealVolume:
    case kDealSingle:
    case kMarketDepth:
    case kAddDeal:
    case kAddSpreadDeal:
    case kAddNewPrice:
    case kExerciseOption:
    case kAddBidPrice:
    case kAddAskPrice:
    case kActivation:
    {
        auto* object = dynamic_cast<CBaseInterest*>(command.object);
        if (!command.selector || !object)
            return false;
        CInstLocator locator;
        if (!command.selector->SelectLocator(locator))
            return true;
        CCellMessage message;
        message.commandId = command.commandId;
        message.commandData = command.commandData;
        ExecuteCommand(message, command.row, command.col, locator, command.side, nullptr, *object, command.window,
                       false);
        return true;
    }
    case kGroupPricesCommand:
    case kGroupNoAction:
        return RunGroupPrices(command);
    default:
        return false;
    }
}

bool CPriceMenuHandler::RunGroupPrices(const CPriceCellCommand& command)
{
    COrdoSession* session = FindSession();
    auto* group = dynamic_cast<CGroupCtrlInterest*>(command.object);
    if (!session || !group)
        return false;
    if (command.commandId == kGroupNoAction)
        return true;
    const CClientTradingDB& database = session->GetTradingDB();
    std::vector<uint32_t> instruments;
    for (const int32_t id : database.GetInstCollection().GetInstrumentGroups().GetGroupInstrumentsByGuid(
             group->GetGroupGuid(), CInstGroupCollection::OrderListed))
        instruments.push_back(static_cast<uint32_t>(id));
    const bool firm = group->IsFirmRequested();
    const CUserId trader = session->GetTraderInFocus();
    std::wstring error;
    if (!session->UpdatePricesByMatcher(trader.CompanyId(), trader.UserId(), instruments,
                                        firm ? kFirmState : kWithheldState, firm ? kWithheldState : kLiveStates,
                                        command.side, error))
        platform::MessageBox(error, platform::GetApplicationTitle(), platform::MB_OK, command.parent);
    return true;
}

CPriceMenuHandlerMaker::CPriceMenuHandlerMaker()
    : m_ownPages(std::make_unique<CHtmlPopupWnd::CLauncher>()), m_pages(m_ownPages.get())
{
}

CPriceMenuHandlerMaker::CPriceMenuHandlerMaker(CWebPagePopupLauncher* pages) : m_pages(pages) {}

CPriceMenuHandlerMaker::~CPriceMenuHandlerMaker() = default;

std::unique_ptr<IPriceMenuHandler> CPriceMenuHandlerMaker::Make(CInterestContext* context, int32_t accountId,
                                                                bool aggregated, bool dynamicWindow)
{
    return std::make_unique<CPriceMenuHandler>(context, accountId, aggregated, dynamicWindow, m_pages);
}
