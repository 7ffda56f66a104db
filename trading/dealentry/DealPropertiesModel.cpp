#include "trading/dealentry/DealPropertiesModel.h"

#include "platform/windowing/Prompter.h"
#include "pricefmt/DataTypeDef.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "records/InstrumentPropertiesRecord.h"
#include "staticdata/actions/DealChecks.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/properties/ClientInstrumentPropertiesDB.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/StepMultiple.h"
#include "trading/confirmation/DealConfirmNotificationDlg.h"

#include <vector>

namespace
{
using Form = IDealPropertiesForm;
using CPrecisionDouble = Quintrel_Numeric::CPrecisionDouble;
using CEditorPrice = InstrumentProperties::CPrice;
using CEditorQuantity = InstrumentProperties::CQuantity;

// Bits of the deal's first flag word the editor writes besides the named ones.
constexpr uint32_t kInitiatorIsBroker = 0x1;
constexpr uint32_t kAggressorIsBroker = 0x2;
constexpr uint32_t kShowsCounterpartyName = 0x10;
constexpr uint32_t kDealDeleted = 0x2000;
constexpr uint32_t kClearingProcessed = 0x8000;
constexpr uint32_t kRestoreCleared = 0x80000000;
// The bits ComputeDealFlags recomputes in each word.
constexpr uint32_t kComputedFirst = 0x170013;
constexpr uint32_t kComputedSecond = 0x3C;
// Instrument property flag of deals with a settlement price.
constexpr uint64_t kHasSettlementPriceProperty = 0x80000000ull;

constexpr int32_t kAliasPrice = 13;
constexpr int32_t kFirstPartyAlias = 67; // 67 to 71: broker company, broker, company, trader, account

const wchar_t* const kEditorCaption = L"Deal Editor";

bool IsBrokerType(uint8_t type)
{
    return type == 1 || type == 5;
}

bool IsTraderType(uint8_t type)
{
    return type == 2 || type == 6;
}

uint8_t DecimalsOf(const InstrumentProperties::CDisplayFormat& format)
{
    return format.maxDecimals;
}

// The edit's value rounded to the decimals, as the deal keeps it.
CPrecisionDouble Rounded(double value, uint8_t decimals)
{
    return CPrecisionDouble(Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(value, decimals).ToDouble(),
                            decimals);
}

// Sets or clears one bit of a word.
void Assign(uint32_t& word, uint32_t bit, bool on)
{
    word = on ? word | bit : word & ~bit;
}

// Copies the value of the side from a pane's values into the slot.
void CopySideValue(const PrcFmt::CAttribValsCollection& from, PrcFmt::CAttribValsCollection& to, size_t entry,
                   size_t slot, int32_t side)
{
    const CDataField* value = from.GetEntry(entry).values.GetValue(slot, side);
    if (value)
        to.GetEntry(entry).values.GetWritableValue(slot, side) = *value;
}

// A whole number of at least 0 that fits the clearing id.
bool ReadClearingId(const std::wstring& text, uint32_t& id)
{
    if (text.empty())
        return false;
    uint64_t value = 0;
    for (wchar_t c : text)
    {
        if (c < L'0' || c > L'9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - L'0');
        if (value > UINT32_MAX)
            return false;
    }
    id = static_cast<uint32_t>(value);
    return true;
}
}

CDealPropertiesModel::CDealPropertiesModel(const CInputs& inputs, IDealPropertiesForm& form,
                                           IDealConfirmNotificationDlg& confirmation)
    : m_inputs(inputs), m_form(form), m_confirmation(confirmation), m_working(*inputs.target),
      m_options(inputs.options), m_shownTime(inputs.target->GetDealTime()), m_defaultSide(inputs.defaultSide)
{
    // Without a prior record the deal is compared with itself as it came.
    if (!m_inputs.prior)
    {
        m_unedited = m_working;
        m_inputs.prior = &m_unedited;
    }
    if (m_inputs.mode == ModeAdd || m_inputs.mode == ModeClone)
        m_working.SetFlags(CDealFlags::ManualDeal);
}

int32_t CDealPropertiesModel::GetAttributeDefaultsMode(const CDealRecord&)
{
    return 2;
}

void CDealPropertiesModel::ApplyAttributeDefaults(CDealRecord&)
{
}

void CDealPropertiesModel::SaveAttributeDefaults(const CDealRecord&)
{
}

std::wstring CDealPropertiesModel::GetTitle() const
{
    static const wchar_t* const titles[] = {L"Deal",          L"Add Deal",    L"Clone Deal",         L"Delete Deal",
                                            L"Update Deal",   L"Restore Deal", L"\"Add Deal\" Defaults"};
    const int32_t mode = m_inputs.mode;
    if (mode < ModeDeal || mode > ModeAddDefaults)
        return {};
    std::wstring title = titles[mode];
    if (mode == ModeDeal || mode == ModeDelete || mode == ModeUpdate || mode == ModeRestore)
        title += L" " + std::to_wstring(static_cast<int32_t>(m_working.GetDealKey().GetDealId().Get()));
    return title;
}

std::wstring CDealPropertiesModel::GetOkCaption() const
{
    switch (m_inputs.mode)
    {
    case ModeDelete:
        return L"&Delete!";
    case ModeUpdate:
        return L"&Update";
    case ModeRestore:
        return L"&Restore";
    default:
        return {};
    }
}

bool CDealPropertiesModel::IsEditable() const noexcept
{
    return m_inputs.mode == ModeAdd || m_inputs.mode == ModeClone || m_inputs.mode == ModeUpdate ||
           m_inputs.mode == ModeAddDefaults;
}

bool CDealPropertiesModel::OnOK()
{
    if (!ValidateAndCommit(m_inputs.confirmBeforeCommit))
        return false;
    SaveAttributeDefaults(m_working);
    return true;
}

int CDealPropertiesModel::ShowMessage(const std::wstring& text, const std::wstring& caption, uint32_t flags) const
{
    return platform::MessageBox(text, caption, flags, m_form.GetWindow());
}

bool CDealPropertiesModel::ValidateAndCommit(bool confirm)
{
    CDealRecord& target = *m_inputs.target;
    switch (m_inputs.mode)
    {
    case ModeDeal:
        return true;
    case ModeDelete:
        if (!ConfirmWithUser())
            return false;
        target.SetChangeKind(DealChangeDelete);
        target.SetFlags(kDealDeleted, 0);
        return true;
    case ModeRestore:
        if (!ConfirmWithUser())
            return false;
        m_working.SetChangeKind(DealChangeUpdate);
        m_working.ClearFlags(kDealDeleted | kRestoreCleared, 0);
        CollectFlagItems(m_working);
        target = m_working;
        return true;
    case ModeAddDefaults:
    {
        // The flag items, "Deal is QRB" among them.
        CollectFlagItems(m_working);
        const auto initiator = m_form.GetPartySelection(true, Form::FieldBroker);
        const auto aggressor = m_form.GetPartySelection(false, Form::FieldBroker);
        m_working.SetInitiatorUser(initiator ? initiator->id : 0, L"");
        m_working.SetAggressorUser(aggressor ? aggressor->id : 0, L"");
        m_defaultSide = m_form.GetSide();
        target = m_working;
        return true;
    }
    case ModeUpdate:
        m_working.SetConfirmState(m_inputs.prior->GetConfirmState());
        m_working.SetChangeKind(DealChangeUpdate);
        break;
    case ModeAdd:
    case ModeClone:
        m_working.SetChangeKind(DealChangeInsert);
        break;
    default:
        return false;
    }

    std::wstring error;
    if (!ReadFields(m_working, error))
    {
        ShowMessage(error, GetTitle(), platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    if (!CheckLimits(m_working) || !CheckClearingChanges(m_working) || !ComputeDealFlags(m_working))
        return false;
    CClientTradingDB& database = *m_inputs.database;
    SetEnteredDealConfirmState(m_working, *m_inputs.prior, database.GetOwnUserRecord().GetUserId(), database);
    if (confirm && !ConfirmWithUser())
        return false;
    if (m_inputs.mode == ModeUpdate && m_inputs.prior->HasFlags(kShowsCounterpartyName, 0))
        m_working.SetFlags(kShowsCounterpartyName, 0);
    if (m_enteredTime)
        m_options &= ~OptionServerTime;
    else
        m_options |= OptionServerTime;
    target = m_working;
    return true;
}

bool CDealPropertiesModel::ForceDealApplies() const
{
    const int32_t mode = m_inputs.mode;
    return (mode == ModeAdd || mode == ModeClone || mode == ModeUpdate || mode == ModeRestore) &&
           IsTicked(Form::ItemForceDeal);
}

void CDealPropertiesModel::CollectFlagItems(CDealRecord& deal)
{
    uint32_t first = deal.GetFlags().GetFirst();
    uint32_t second = deal.GetFlags().GetSecond();
    Assign(first, CDealFlags::VoiceDeal, IsTicked(Form::ItemVoiceDeal));
    Assign(first, CDealFlags::QRB, IsTicked(Form::ItemDealIsQRB));
    Assign(second, CDealFlags::StartHVQSession, IsTicked(Form::ItemStartHVQSession));
    Assign(second, CDealFlags::IsOtcGiveUp, IsTicked(Form::ItemOTCGiveUp));
    deal.SetFlagWords(first, second);
    Assign(m_options, OptionForceDeal, IsTicked(Form::ItemForceDeal));
    Assign(m_options, OptionOverrideCredit, IsTicked(Form::ItemOverrideCredit));
    Assign(m_options, OptionPopupConfirm, IsTicked(Form::ItemPopupConfirmation));
    Assign(m_options, OptionIgnoreMinimumQuantity, IsTicked(Form::ItemOverrideMinimumQuantity));
    Assign(m_options, OptionIgnoreSessionManualDeals, IsTicked(Form::ItemOverrideSession));
}

bool CDealPropertiesModel::ReadFields(CDealRecord& deal, std::wstring& error)
{
    const CClientTradingDB& database = *m_inputs.database;
    const CInstCollection& instruments = database.GetInstCollection();
    const CInstLocator& locator = deal.GetInstLocator();
    const uint32_t instrumentId = locator.GetInstrumentId();
    const CSystemTime now = database.GetServerTime();

    if (!ForceDealApplies())
    {
        try
        {
            instruments.ValidateLocator(locator, now, 255);
        }
        catch (const CInstCollection::XValidationFailure& failure)
        {
            error = std::wstring(CInstCollection::GetInstrumentValidationText(failure.GetCode())) +
                    L" To continue using this Instrument, \"Force Deal\" must be enabled.";
            return false;
        }
    }
    if (!instruments.FindInstrument(instrumentId))
    {
        error = L"The Instrument you have selected may not be valid";
        return false;
    }

    const CInstrumentPropertiesTree& properties = database.GetInstrumentProperties().GetOwnTree();
    const uint8_t priceDecimals = DecimalsOf(properties.GetPriceDisplayFormat(locator));
    const uint8_t quantityDecimals = DecimalsOf(properties.GetQuantityDisplayFormat(locator));
    std::vector<std::wstring> messages;

    // Date.
    CSystemTime entered;
    if (!m_form.ReadDealTime(entered))
        messages.push_back(L"You have not entered a valid Date.");
    else
    {
        const bool changed = entered != m_shownTime || IsLocked(LockKeepDealTime);
        if ((!changed && m_inputs.mode != ModeClone) || IsTicked(Form::ItemStartHVQSession))
            deal.SetDealTime(now);
        else
        {
            deal.SetDealTime(entered);
            m_enteredTime = true;
        }
    }

    // Price and side.
    const int32_t side = m_form.GetSide();
    if (const auto price = m_form.GetPrice())
    {
        if (side != 1 && side != 2)
            messages.push_back(L"You have not selected buyer/seller.");
        else
        {
            const CPrecisionDouble value = Rounded(*price, priceDecimals);
            deal.SetSideAndPrice(side, side == 2 ? value : value.Negative());
        }
    }
    else
        messages.push_back(L"You have not entered a valid " + database.GetAliasForInstrument(instrumentId, kAliasPrice));

    // Quantity.
    if (const auto quantity = m_form.GetQuantity())
    {
        std::wstring unit;
        instruments.GetUnitName(locator, unit);
        deal.SetQuantityAndUnit(Rounded(*quantity, quantityDecimals), unit);
    }
    else
        messages.push_back(L"You have not entered a valid Quantity.");

    // Settlement price.
    if (properties.HasPropertyFlags(locator, kHasSettlementPriceProperty))
        deal.SetSettlementPrice(Rounded(m_form.GetSettlementPrice().value_or(0.0), priceDecimals));
    else
        deal.ClearSettlementPrice();

    // Parties.
    std::wstring labels[5];
    for (int32_t i = 0; i < 5; ++i)
        labels[i] = database.GetAliasForInstrument(instrumentId, kFirstPartyAlias + i);
    ReadParty(deal, true, labels, messages);
    ReadParty(deal, false, labels, messages);

    CollectFlagItems(deal);

    std::wstring attributeError;
    if (!ReadAttributeValues(deal, attributeError))
    {
        if (attributeError.empty())
        {
            error = L"Incompatible Price Formats";
            return false;
        }
        messages.push_back(attributeError);
    }

    ReadClearing(deal, messages);

    if (messages.empty())
        return true;
    error = messages.front();
    return false;
}

bool CDealPropertiesModel::ReadParty(CDealRecord& deal, bool initiator, const std::wstring (&labels)[5],
                                     std::vector<std::wstring>& messages)
{
    const CClientTradingDB& database = *m_inputs.database;
    CDealParty& party = initiator ? deal.GetInitiator() : deal.GetAggressor();
    const std::wstring sideText =
        initiator ? L" for the Reporting Party side of the deal." : L" for the Counterparty side of the deal.";
    bool complete = true;
    const auto missing = [&](const std::wstring& label) {
        messages.push_back(L"You have not entered a valid " + label + sideText);
        complete = false;
    };

    if (const auto brokerCompany = m_form.GetPartySelection(initiator, Form::FieldBrokerCompany))
        party.SetBroker(brokerCompany->id, database.GetCompanyName(brokerCompany->id));
    else
    {
        party.SetBroker(0, L"");
        missing(labels[0]);
    }
    if (const auto company = m_form.GetPartySelection(initiator, Form::FieldCompany))
        party.SetCompany(company->id, database.GetCompanyName(company->id));
    else
    {
        party.SetCompany(0, L"");
        missing(labels[2]);
    }
    const auto trader = m_form.GetPartySelection(initiator, Form::FieldTrader);
    if (trader)
        party.SetTrader(trader->id, trader->text);
    else
    {
        party.SetTrader(0, L"");
        missing(labels[3]);
    }
    const auto broker = m_form.GetPartySelection(initiator, Form::FieldBroker);
    if (!broker)
        missing(labels[1]);
    else if (broker->id != 0)
        party.SetUser(broker->id, broker->text);
    else if (trader && !(m_inputs.mode == ModeUpdate && party.UserId == 0))
        // "<None>": the trader acts for itself.
        party.SetUser(trader->id, trader->text);
    return complete;
}

bool CDealPropertiesModel::ReadAttributeValues(CDealRecord& deal, std::wstring& error)
{
    const CClientTradingDB& database = *m_inputs.database;
    const uint8_t ownType = database.GetOwnUserRecord().GetUserType();
    const CDealParty& initiator = deal.GetInitiator();
    const CDealParty& aggressor = deal.GetAggressor();
    const bool samePerson = initiator.TraderId != 0 && initiator.TraderId == aggressor.TraderId;
    const bool bothPanes = IsBrokerType(ownType) ||
                           (IsTraderType(ownType) && (m_form.IsCrossingTicked() || samePerson)) ||
                           (m_inputs.mode != ModeAdd && m_inputs.mode != ModeClone);
    const bool readBuyer = bothPanes || deal.GetSide() == 1;
    const bool readSeller = bothPanes || deal.GetSide() == 2;

    PrcFmt::CAttribValsCollection dealValues;
    PrcFmt::CAttribValsCollection buyerValues;
    PrcFmt::CAttribValsCollection sellerValues;
    if (!m_form.ReadAttributes(Form::PaneDeal, dealValues, error) ||
        (readBuyer && !m_form.ReadAttributes(Form::PaneBuyer, buyerValues, error)) ||
        (readSeller && !m_form.ReadAttributes(Form::PaneSeller, sellerValues, error)))
    {
        // A pane that fails names its own message; without one it still fails.
        if (error.empty())
            error = L"Incompatible Price Formats";
        return false;
    }

    const PrcFmt::CDataTypeDefCollection& formats =
        database.GetInstrumentProperties().GetTree(initiator.BrokerId).GetPriceFormats(deal.GetInstLocator());
    PrcFmt::CAttribValsCollection merged(formats, false);
    if (!formats.IsCompatible(dealValues) || (readBuyer && !formats.IsCompatible(buyerValues)) ||
        (readSeller && !formats.IsCompatible(sellerValues)))
    {
        error.clear();
        return false;
    }
    for (size_t entry = 0; entry < merged.GetEntryCount(); ++entry)
    {
        const auto& format = formats.GetFormat(entry);
        for (size_t slot = 0; slot < merged.GetEntry(entry).values.GetCount(); ++slot)
        {
            const auto* definition = format.GetDefinition(slot);
            if (!definition)
                continue;
            if (definition->IsCommon())
                CopySideValue(dealValues, merged, entry, slot, PrcFmt::SideCommon);
            if (readBuyer && (definition->IsBuyer() || definition->IsBoth()))
                CopySideValue(buyerValues, merged, entry, slot, PrcFmt::SideBuyer);
            if (readSeller && (definition->IsSeller() || definition->IsBoth()))
                CopySideValue(sellerValues, merged, entry, slot, PrcFmt::SideSeller);
        }
    }
    deal.SetAttributeValues(merged);
    return true;
}

bool CDealPropertiesModel::ReadClearing(CDealRecord& deal, std::vector<std::wstring>& messages)
{
    const std::wstring text = m_form.GetClearingIdText();
    uint32_t id = 0;
    if (!text.empty() && !ReadClearingId(text, id))
    {
        messages.push_back(L"'" + text + L"' is not a valid clearing id.");
        return false;
    }
    deal.SetClearing(CDealClearingId(id), m_form.GetClearingStatus());
    deal.SetClearingHouse(m_form.GetClearingHouse());
    return true;
}

bool CDealPropertiesModel::CheckLimits(const CDealRecord& deal)
{
    if (IsTicked(Form::ItemForceDeal))
        return true;
    const CClientTradingDB& database = *m_inputs.database;
    const CInstLocator& locator = deal.GetInstLocator();
    const CInstrumentPropertiesTree& properties = database.GetInstrumentProperties().GetOwnTree();
    const uint8_t priceDecimals = DecimalsOf(properties.GetPriceDisplayFormat(locator));
    const double price = deal.GetPrice().GetValue();

    const auto [minimum, maximum] = properties.GetRationalPair(locator);
    const CEditorPrice shown = Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(price, priceDecimals);
    if (!Quintrel_Numeric::InRange(shown, minimum, maximum))
    {
        std::wstring low;
        std::wstring high;
        database.FormatPrice(locator, minimum, low, 0);
        database.FormatPrice(locator, maximum, high, 0);
        ShowMessage(L"The " + database.GetAliasForInstrument(locator.GetInstrumentId(), kAliasPrice) +
                        L" value must be between " + low + L" and " + high,
                    kEditorCaption, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    const CEditorPrice exact = Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(price, 7);
    std::wstring reason;
    if (!properties.GetRecord(locator).PriceStepping.CheckPrice(exact, &reason))
    {
        ShowMessage(reason, kEditorCaption, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    if (deal.GetDealTime() > database.GetServerTime() &&
        ShowMessage(L"The date specified is in the future. Clients may not be able to view the deal before this date. "
                    L"Are you sure you want to enter the deal with this date?",
                    L"Warning: Deal Date", platform::MB_YESNO | platform::MB_ICONWARNING) != platform::IDYES)
        return false;
    if (deal.GetInitiator().CompanyId == deal.GetAggressor().CompanyId &&
        (m_form.IsCompanyFieldEnabled(true) || m_form.IsCompanyFieldEnabled(false)) && !m_form.IsCrossingTicked() &&
        ShowMessage(L"The Reporting Party and Counterparty companies are the same. Continue?",
                    L"Warning: Duplicate counter parties", platform::MB_YESNO | platform::MB_ICONWARNING) !=
            platform::IDYES)
        return false;
    return CheckQuantity(deal);
}

bool CDealPropertiesModel::CheckQuantity(const CDealRecord& deal)
{
    const CClientTradingDB& database = *m_inputs.database;
    const CInstLocator& locator = deal.GetInstLocator();
    const CInstrumentPropertiesTree& properties = database.GetInstrumentProperties().GetOwnTree();
    // Manual deals use the manual-deal block where the instrument has one.
    const bool normal = !deal.HasFlags(CDealFlags::ManualDeal);
    const auto [minimum, maximum] = properties.GetQuantityLimits(locator, normal);
    const CEditorQuantity increment = properties.GetQuantityIncrement(locator, normal);
    const uint8_t decimals = DecimalsOf(properties.GetQuantityDisplayFormat(locator));
    const CEditorQuantity quantity =
        Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CQuantityTag>(deal.GetVolume().GetValue(), decimals);
    const auto render = [&](const CEditorQuantity& value) {
        std::wstring text;
        database.FormatQuantity(locator, value.numerator(), value.denominator(), text, true);
        return text;
    };
    if (maximum < quantity || (quantity < minimum && !IsTicked(Form::ItemOverrideMinimumQuantity)))
    {
        ShowMessage(L"The quantity you entered is not valid for this instrument.\nValid quantity range for this "
                    L"instrument is " +
                        render(minimum) + L" - " + render(maximum),
                    kEditorCaption, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    if (!IsStepMultiple(quantity, increment))
    {
        ShowMessage(L"The quantity stepping you entered is not valid for this instrument.\nThe quantity must be a "
                    L"multiple of " +
                        render(increment),
                    kEditorCaption, platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    return true;
}

bool CDealPropertiesModel::CheckClearingChanges(CDealRecord& deal)
{
    const CDealRecord& prior = *m_inputs.prior;
    const bool idOrHouse =
        deal.GetClearingId() != prior.GetClearingId() || deal.GetClearingHouse() != prior.GetClearingHouse();
    const bool changed = idOrHouse || deal.GetClearingStatus() != prior.GetClearingStatus();
    if (!changed || IsTicked(Form::ItemOverrideCredit))
        return true;
    if (!prior.HasFlags(kClearingProcessed, 0))
        return ShowMessage(L"Changes to clearing information will be ignored. The server will use the Trading "
                           L"Agreements between the counterparties to set the clearing fields.\nIf you want to "
                           L"override this behaviour, you must select the Override Credit option. Continue?",
                           L"Warning: Clearing Information", platform::MB_OKCANCEL | platform::MB_ICONWARNING) !=
               platform::IDCANCEL;
    if (idOrHouse || prior.GetClearingStatus() == ClearingGranted)
    {
        ShowMessage(L"This deal has been processed by the clearing server. The clearing information cannot be "
                    L"updated without selecting the Override Credit option. ",
                    L"Error: Clearing Information", platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    deal.ClearFlags(kClearingProcessed, 0);
    return true;
}

bool CDealPropertiesModel::ComputeDealFlags(CDealRecord& deal)
{
    const CClientTradingDB& database = *m_inputs.database;
    uint8_t initiatorType = 0;
    uint8_t aggressorType = 0;
    const bool initiatorKnown = database.GetUserType(deal.GetInitiator().UserId, initiatorType);
    const bool aggressorKnown = database.GetUserType(deal.GetAggressor().UserId, aggressorType);
    if (m_inputs.mode == ModeUpdate)
    {
        uint8_t unused = 0;
        const CDealRecord& prior = *m_inputs.prior;
        if ((!initiatorKnown && database.GetUserType(prior.GetInitiator().UserId, unused)) ||
            (!aggressorKnown && database.GetUserType(prior.GetAggressor().UserId, unused)))
            return false;
    }
    else if (!initiatorKnown || !aggressorKnown)
        return false;

    deal.ClearFlags(kComputedFirst, kComputedSecond);
    uint32_t first = 0;
    uint32_t second = 0;
    Assign(first, kInitiatorIsBroker, initiatorKnown && IsBrokerType(initiatorType));
    Assign(first, kAggressorIsBroker, aggressorKnown && IsBrokerType(aggressorType));
    const CInstrumentPropertiesTree& properties =
        database.GetInstrumentProperties().GetTree(deal.GetInitiator().BrokerId);
    Assign(first, kShowsCounterpartyName, properties.HasPropertyFlags(deal.GetInstLocator(), kShowsCounterpartyName));
    Assign(first, CDealFlags::QRB, IsTicked(Form::ItemDealIsQRB));
    Assign(first, CDealFlags::InitSleeve, m_form.IsSleeveTicked(true));
    Assign(first, CDealFlags::AggSleeve, m_form.IsSleeveTicked(false));
    Assign(first, CDealFlags::VoiceDeal, IsTicked(Form::ItemVoiceDeal));
    Assign(second, CDealFlags::InitiatorBrokerage, !m_form.IsBrokerageTicked(true));
    Assign(second, CDealFlags::AggressorBrokerage, !m_form.IsBrokerageTicked(false));
    Assign(second, CDealFlags::StartHVQSession, IsTicked(Form::ItemStartHVQSession));
    Assign(second, CDealFlags::ForcedDeal, IsTicked(Form::ItemForceDeal));
    Assign(second, CDealFlags::OverrideCredit, IsTicked(Form::ItemOverrideCredit));
    Assign(second, CDealFlags::IsOtcGiveUp, IsTicked(Form::ItemOTCGiveUp));
    deal.SetFlags(first, second);
    return true;
}

bool CDealPropertiesModel::ConfirmWithUser()
{
    uint32_t code = 0;
    switch (m_inputs.mode)
    {
    case ModeDeal:
        return true;
    case ModeAdd:
        code = kConfirmAdd;
        break;
    case ModeClone:
        code = kConfirmClone;
        break;
    case ModeDelete:
        code = kConfirmDelete;
        break;
    case ModeUpdate:
        code = kConfirmUpdate;
        break;
    case ModeRestore:
        code = kConfirmRestore;
        break;
    default:
        break;
    }
    IDealConfirmNotificationDlg::CParams params;
    params.code = code;
    params.shown = (m_inputs.mode == ModeAdd || m_inputs.mode == ModeClone) ? &m_working : m_inputs.prior;
    params.edited = &m_working;
    params.database = m_inputs.database;
    params.parent = m_form.GetWindow();
    params.style = 2;
    return m_confirmation.DoModal(params) == platform::IDOK;
}
