#include "trading/priceentry/PriceEntryWindows.h"

#include "app/accounts/CompanyTraderSelectionUI.h"
#include "grid/objects/ZentryPrice.h"
#include "settings/AppearanceSettings.h"
#include "settings/FavouriteSelectionManager.h"
#include "settings/FavouritesAccount.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "prices/registry/InstPriceList.h"
#include "prices/registry/ZQRecordReg.h"
#include "records/InstrumentPropertiesRecord.h"
#include "records/UserId.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "settings/GeneralSettings.h"
#include "trading/priceentry/DefaultsData.h"
#include "trading/priceentry/GUIPriceSanityChecker.h"
#include "trading/priceentry/PriceEntryDlg.h"

#include <QWidget>
#include "session/ServerSessionAccount.h"

using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::CSessionMenu;
using Zentry::ServerConnection::ISessionTradingDB;

namespace
{
PriceEntryStart EntryStartOf(const void* context)
{
    PriceEntryStart start;
    if (const auto* options = static_cast<const CPriceEntryOptions*>(context); options && options->active)
    {
        start.hasStart = true;
        start.character = options->character;
        start.focusOnly = options->noCharacter;
        start.quantity = options->quantityFirst;
    }
    return start;
}

const CInstPriceList* EntryPriceListOf(COrdoSession& session, const CInstLocator& instrument)
{
    const auto* registry = dynamic_cast<const CZQRecordReg*>(&static_cast<const COrdoSession&>(session).GetRecordReg());
    return registry ? registry->FindInstPriceList(instrument) : nullptr;
}
}

CPriceEntryWindowTools::CPriceEntryWindowTools(CServices services) : m_services(std::move(services))
{
}

bool CPriceEntryWindowTools::MayEnterOrders(COrdoSession& session)
{
    return session.GetSessionTradingDB().GetCompanyType() != ISessionTradingDB::CompanyTraderReadOnly;
}

int CPriceEntryWindowTools::Run(CPriceEntryDlg& dialog)
{
    if (const CKBShortcutMapper* shortcuts = m_services.shortcuts ? m_services.shortcuts() : nullptr)
        dialog.SetShortcutMapper(shortcuts);
    CPriceEntryDlg* before = m_open;
    m_open = &dialog;
    const int result = m_services.run ? m_services.run(dialog) : dialog.DoModal();
    m_open = before;
    return result;
}

bool CPriceEntryWindowTools::RunPriceEntryDialog(int32_t mode, CZentryPrice& price, void* parent,
                                                 const void* context)
{
    if (!MayEnterOrders(price.GetSession()))
        return false;
    CPriceEntryDlg dialog(mode, price, m_services.settings(), EntryStartOf(context), static_cast<QWidget*>(parent),
                          m_services.colours ? m_services.colours() : nullptr, Colourings());
    dialog.GetController().SetOrderDefaults(m_services.defaults ? m_services.defaults() : nullptr);
    return Run(dialog) == gui::IDOK;
}

bool CPriceEntryWindowTools::RunDealVolumeDialog(CZentryPrice& price, void* parent)
{
    if (!MayEnterOrders(price.GetSession()))
        return false;
    CPriceEntryDealVolumeDlg dialog(price, m_services.settings(), static_cast<QWidget*>(parent),
                                    m_services.colours ? m_services.colours() : nullptr, Colourings());
    return Run(dialog) == gui::IDOK;
}

bool CPriceEntryWindowTools::RunSanityCheck(const CZQRecord& record, COrdoSession& session, bool autoMatchingEngine,
                                            const void* context)
{
    // The dialog that submits is the parent of the checker's questions.
    QWidget* parent = m_open ? m_open : static_cast<QWidget*>(const_cast<void*>(context));
    CGUIPriceSanityChecker checker(record, session, autoMatchingEngine, m_services.settings(), parent);
    int32_t code = 0;
    m_lastFailure = 0;
    if (!checker.Check(code))
    {
        m_lastFailure = code;
        if (m_open)
            m_open->SetLastFailureCode(code);
        if (!checker.ReportFailure(code))
            return false;
        // An accepted warning is no failure: a later question that is
        // declined must not move the focus for it.
        m_lastFailure = 0;
        if (m_open)
            m_open->SetLastFailureCode(0);
    }
    return checker.CheckCrossesMarket() && checker.ConfirmHiddenPriceWorsening();
}

void CPriceEntryWindowTools::ApplyOrderDefaults(CZQRecord& record, COrdoSession& session)
{
    // A hidden quantity the instrument does not take could be neither shown
    // nor changed in the dialog, and the server would refuse the order.
    const InstrumentProperties::CRecord& properties = session.GetTradingDB()
                                                          .GetInstrumentProperties()
                                                          .GetTree(record.GetBrokerCompanyId())
                                                          .GetRecord(record.GetInstLocator());
    if ((properties.PropertyFlags & InstrumentProperties::Flags::ENABLE_HIDDENQTY) == 0)
        record.ClearHiddenQuantity();
    CDefaultsData* store = m_services.defaults ? m_services.defaults() : nullptr;
    if (!store)
        return;
    // Only what the instrument allows comes back.
    const CDefaultValues values =
        store->GetOrderDefaults(session, record.GetInstLocator(), record.GetBrokerCompanyId());
    if (values.quantity)
        record.SetQuantity(*values.quantity);
    if (values.allOrNone)
        record.SetControlFlag(ZQQ_ALLORNONE, *values.allOrNone != 0);
    if (values.priceState)
        record.SetPriceState(*values.priceState);
    if (values.timeInForce)
        record.SetTimeInForce(static_cast<ETimeInForce>(*values.timeInForce));
    if (values.expiry && record.GetTimeInForce() == TIF_GoodTillDate)
        record.SetDuration(*values.expiry);
    if (values.hiddenQuantity)
        record.SetHiddenQuantity(record.GetQuantity(), *values.hiddenQuantity,
                                 values.hiddenPriceDelta.value_or(CZQRecord::CPrice(0)));
}

CPriceEntryDlg::CColourings CPriceEntryWindowTools::Colourings() const
{
    CPriceEntryDlg::CColourings colourings;
    if (const CAppearanceSettings* appearance = m_services.appearance ? m_services.appearance() : nullptr)
    {
        COLORREF colour = 0;
        if (appearance->GetBuyBackColour(colour))
            colourings.bid = colour;
        if (appearance->GetSellBackColour(colour))
            colourings.offer = colour;
    }
    return colourings;
}

bool CPriceEntryWindowTools::GetDefaultBrokerAccount(COrdoSession& session, const CInstLocator& instrument,
                                                     int32_t& brokerCompanyId, int32_t& accountId)
{
    const CClientTradingDB& database = session.GetTradingDB();
    accountId = 0;
    brokerCompanyId = session.GetSessionTradingDB().GetUserCompanyId();
    const auto* account = dynamic_cast<const IFavouritesAccount*>(&session.GetAccount());
    const CFavouriteSelectionManager* selection = account ? FindFavouriteSelection(*account) : nullptr;
    if (selection && CFavouriteBrokerController(database, *account).IsFavouriteBrokerUsable(instrument))
        brokerCompanyId = selection->GetBrokers().GetBroker(instrument);
    return true;
}

CSessionPriceEntryWindows::CSessionPriceEntryWindows(IPriceEntryTools& tools,
                                                     std::function<const CGeneralSettings&()> settings)
    : m_tools(tools), m_settings(std::move(settings))
{
}

std::unique_ptr<Zentry::ServerConnection::ISessionPriceWindows::IPrice>
CSessionPriceEntryWindows::MakePrice(COrdoSession& session, const CInstLocator& instrument, int32_t side,
                                     const CZQRecord* record)
{
    if (record)
        return std::make_unique<CZentryPrice>(*record, session, m_tools, m_settings());
    return std::make_unique<CZentryPrice>(instrument, side, session, m_tools, m_settings());
}

bool CSessionPriceEntryWindows::OpenNewOrderEntry(COrdoSession& session, void* parent, const CZQRecord& price)
{
    // An implied price cannot be dealt this way.
    if (price.IsImplied())
        return false;
    CZentryPrice entry(price, session, m_tools, m_settings());
    return entry.EditDealVolume(parent);
}

bool CSessionPriceEntryWindows::SortsBefore(COrdoSession& session, const CZQRecord& own, const CZQRecord& other)
{
    const CInstPriceList* list = EntryPriceListOf(session, own.GetInstLocator());
    return list && list->Less(own, other);
}

bool CSessionPriceEntryWindows::AreAligned(COrdoSession& session, const CZQRecord& own, const CZQRecord& other)
{
    const CInstPriceList* list = EntryPriceListOf(session, own.GetInstLocator());
    return list && list->Compare(own, other) == 0;
}

