#include "trading/confirmation/PriceInvestigation.h"

#include "app/shell/KitWindowServices.h"
#include "foundation/ValueText.h"
#include "grid/objects/FrontEndPrice.h"
#include "grid/objects/PriceCellStyleWriter.h"
#include "grid/views/InterestFieldNames.h"
#include "packages/CompanyAccounts.h"
#include "packages/EngineInstanceRecord.h"
#include "pricefmt/DataTypeDef.h"
#include "records/ZQRecord.h"
#include "session/OrdoSession.h"
#include "session/SessionTradingDB.h"
#include "settings/ToolsOptionsManager.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "ui/WindowException.h"
#include "ui/hover/ColourMappedBitmap.h"

#include <QPixmap>

#include <algorithm>
#include <memory>

using Zentry::ServerConnection::COrdoSession;
using Zentry::ServerConnection::ISessionTradingDB;

namespace
{
// Alias fields of the rows.
enum : int32_t
{
    kRowTraderCompany = 8,
    kRowBrokerCompany = 11,
    kRowPrice = 13,
    kRowQuantity = 14,
    kRowAllOrNone = 15,
    kRowOwner = 17,
    kRowModifier = 19,
    kRowLastUpdate = 21,
    kRowStatus = 22,
    kRowExpiry = 41,
    kRowInstrument = 60,
    kRowTradingAccount = 71,
    kRowSettlement = 72,
    kRowExecution = 77,
    kRowCurrentSession = 81,
};
// Hidden quantities of this engine type carry no price delta.
constexpr int32_t kNoHiddenDeltaEngine = 6;

std::wstring PriceText(const CClientTradingDB& database, const CInstLocator& locator, const CZQRecord::CPrice& price)
{
    std::wstring text;
    database.FormatPrice(locator, price, text, 1);
    return text;
}

// The quantity in the session's own display format, a blank and the unit's
// name (the quantity alone when the unit is unknown).
std::wstring QuantityText(const CClientTradingDB& database, const CInstLocator& locator,
                          const CZQRecord::CQuantity& quantity)
{
    std::wstring text;
    database.FormatQuantity(locator, quantity.numerator(), quantity.denominator(), text, true);
    std::wstring unit;
    if (database.GetInstCollection().GetUnitName(locator, unit) && !unit.empty())
        text += L" " + unit;
    return text;
}

// "code (name)" of a valid company; empty for an invalid or unknown one.
std::wstring CompanyText(const CClientTradingDB& database, int32_t companyId)
{
    if (!COrdoSession::IsValidCompanyId(companyId))
        return {};
    const std::wstring code = database.GetCompanyCode(companyId);
    const std::wstring name = database.GetCompanyName(companyId);
    if (code.empty() && name.empty())
        return {};
    return code + L" (" + name + L")";
}
}

namespace PriceInvestigation
{
std::wstring MakeTitle(const ISessionTradingDB& database, const CZQRecord& price)
{
    return L"Investigate " + database.GetInstrumentAlias(price.GetInstLocator().GetInstrumentId(), kOrderAlias);
}

CPairListDlg::Pairs BuildRows(ISessionTradingDB& session, const CZQRecord& price, bool withSettlement)
{
    const CClientTradingDB& database = session.GetTradingDB();
    const CInstLocator& locator = price.GetInstLocator();
    const auto alias = [&](int32_t field) { return session.GetInstrumentAlias(locator.GetInstrumentId(), field); };
    CPairListDlg::Pairs rows;
    const auto add = [&rows](std::wstring name, std::wstring value) {
        rows.emplace_back(std::move(name), std::move(value));
    };

    const int32_t id = price.GetPriceLocator().GetOrderId().Get();
    if (id != 0)
        add(L"ID", std::to_wstring(id));
    std::wstring instrument;
    if (!database.GetInstCollection().GetLocatorDisplayName(locator, session.GetServerTime(), instrument))
        instrument.clear();
    add(alias(kRowInstrument), instrument);
    add(alias(kRowStatus), GetPriceStateDisplayName(price));
    add(alias(kRowPrice), PriceText(database, locator, price.GetPriceValue()));
    if (withSettlement && price.HasPresence(ZQP_SETTLEMENT_PRICE))
        add(alias(kRowSettlement), PriceText(database, locator, price.GetSettlementPrice()));
    std::wstring quantity = QuantityText(database, locator, price.GetQuantity());
    if (price.IsAllOrNone())
        quantity += L" (" + alias(kRowAllOrNone) + L")";
    add(alias(kRowQuantity), quantity);
    if (price.HasPresence(ZQP_HIDDEN_QUANTITY))
    {
        const std::wstring hidden = L"Hidden " + alias(kRowQuantity);
        add(hidden, QuantityText(database, locator, price.GetHiddenQuantity()));
        const CEngineInstanceRecord* engine = database.FindEngineInstance(price.GetPriceLocator().GetEngineId());
        if (engine && engine->GetEngineType() != kNoHiddenDeltaEngine)
            add(hidden + L" " + alias(kRowPrice) + L" Delta",
                PriceText(database, locator, price.GetHiddenPriceDelta()));
    }
    add(alias(kRowTraderCompany), CompanyText(database, price.GetCompanyId()));
    add(alias(kRowBrokerCompany), CompanyText(database, price.GetBrokerCompanyId()));
    add(alias(kRowOwner), database.GetUserName(price.GetPriceOwnerId()));
    add(alias(kRowModifier), database.GetUserName(price.GetActionUserId()));
    std::wstring updated;
    FormatDateTimeWithLocale(price.GetDateTime(), updated);
    add(alias(kRowLastUpdate), updated);
    std::wstring validity;
    GetPriceValidityText(validity, price, session,
                         CToolsOptionsManager::Instance(nullptr, nullptr).GetGeneralSettings(), false);
    add(alias(kRowExpiry), validity);
    if (price.HasActivationPrice())
        add(L"Activation Price", PriceText(database, locator, price.GetActivationPriceValue()));
    // A record of a server that does not know the good-for-session flag is
    // simply not good for the session only.
    if (IsCurrentSessionOnlyPrice(price))
        add(alias(kRowCurrentSession), L"Yes");
    const PrcFmt::CDataTypeDefCollection& formats =
        database.GetInstrumentProperties().GetTree(price.GetBrokerCompanyId()).GetPriceFormats(locator);
    for (const int32_t phase : {static_cast<int32_t>(PhasePrice), static_cast<int32_t>(PhaseSystem)})
        ForEachPriceAttributeText(formats, price, phase,
                                  [&add](const std::wstring& label, const std::wstring& value) { add(label, value); });
    std::wstring account;
    if (price.GetAccountId() > 0 && TrAcc::FindAccountName(database.GetCompanyAccounts(), price.GetCompanyId(),
                                                           CAccountId(price.GetAccountId()), account))
        add(alias(kRowTradingAccount), account);
    if (price.HasPresence(ZQP_FREE_TEXT))
        add(alias(kRowExecution), price.GetFreeText());

    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& row) { return row.second.empty(); }),
               rows.end());
    return rows;
}
}

CPairListDlg* ShowPriceInvestigation(CMwiMarshaller* marshaller, ISessionTradingDB& database, const CZQRecord& price,
                                     bool withSettlement, QWidget* owner)
{
    const CPairListDlg::Pairs rows = PriceInvestigation::BuildRows(database, price, withSettlement);
    CPairListDlg* window = CreatePairListWindow(&CKitWindowServices::For(marshaller), rows,
                                                PriceInvestigation::MakeTitle(database, price), owner, L"Name",
                                                L"Value");
    try
    {
        window->SetIcon(PriceInvestigation::kIconId);
        std::unique_ptr<CColourMappedBitmap> picture;
        if (price.GetSide() == kBidSide)
            picture = std::make_unique<CBuyBitmap>(gui::RGB(0, 0, 0));
        else
            picture = std::make_unique<CSellBitmap>(gui::RGB(0, 0, 0));
        if (picture->IsNull())
            throw CWindowException(CWindowException::General, L"Unable to load bitmap for pair list");
        window->SetPicture(QPixmap::fromImage(picture->GetImage()));
        const gui::SIZE list = window->GetListViewSize();
        const int pictureHeight = std::max(window->GetList().y(), 0);
        window->resize(std::max(window->width(), static_cast<int>(list.cx)),
                       static_cast<int>(list.cy) + pictureHeight);
    }
    catch (...)
    {
        window->DestroyWindow();
        throw;
    }
    window->show();
    return window;
}
