#include "trading/ordermgmt/BasePriceUpdateFunctor.h"

#include "actions/MultiActionRecord.h"
#include "actions/PriceMatcher.h"
#include "actions/PriceUpdAction.h"
#include "grid/objects/FrontEndPrice.h"
#include "packages/EngineInstanceRecord.h"
#include "platform/windowing/Prompter.h"
#include "prices/registry/ZQRecordReg.h"
#include "records/GoodForSessionFlag.h"
#include "records/GoodForSessionName.h"
#include "session/OrdoSession.h"
#include "settings/GeneralSettings.h"
#include "staticdata/properties/InstrumentPropertiesTree.h"
#include "staticdata/tradingdb/ClientTradingDB.h"
#include "trading/ordermgmt/BulkPriceCommand.h"
#include "trading/priceentry/GUIPriceSanityChecker.h"

#include <cstdlib>

using Zentry::ServerConnection::COrdoSession;

namespace
{
// The two warnings of the sanity check that a user may overrule.
bool IsOverrulableWarning(int32_t code)
{
    return code == OVR_PriceOutsideSanityRange || code == OVR_PriceRangeBeyondThreshold;
}

// The probe record of the direction test: a firm bid whose stored price is
// the value.
CZQRecord DirectionProbe(const CInstLocator& instrument, double stored)
{
    CZQRecord probe(instrument, kBidSide);
    probe.SetState(ZQS_FIRM);
    // A bid stores its price with the sign reversed.
    probe.SetBidAskPrice(kBidSide, -Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(stored, 2));
    probe.SetPresence(ZQP_PRICE);
    return probe;
}

void NameGoodForSession(CPriceUpdAction& action, const CZQRecord& record, const CClientTradingDB& database)
{
    const auto* flag =
        static_cast<const CGoodForSessionFlag*>(record.FindMember(ZQRecordMemberTypes::GoodForSessionFlag));
    auto* name = static_cast<CGoodForSessionName*>(action.GetMember(ActionMemberTypes::GoodForSessionName));
    if (flag && name && flag->GetValue())
        name->Value = database.GetInstrumentStatusText(record.GetInstLocator());
}

bool IsMatchingEnginePrice(const CClientTradingDB& database, const CZQRecord& record)
{
    const CEngineInstanceRecord* engine = database.FindEngineInstance(record.GetPriceLocator().GetEngineId());
    return engine && (engine->GetEngineType() == CEngineInstanceRecord::AutoMatchingEngine ||
                      engine->GetEngineType() == CEngineInstanceRecord::PricePriorityFifoEngine);
}
}

struct CBasePriceUpdateFunctor::CScratch
{
    explicit CScratch(CClientTradingDB& database) : registry(database.GetPriceSortingCache(), true) {}

    // Copies of the live prices of the instrument, once per command: later
    // entries then see the updates of earlier ones.
    void Load(COrdoSession& session, const CInstLocator& instrument)
    {
        if (!seen.insert(instrument).second)
            return;
        CPriceMatcher matcher;
        matcher.SetInstrument(instrument);
        matcher.SetDenyPriceStates(ZQS_DELETE_PENDING | ZQS_IMPLIED);
        CRecordReg::CRecordPointers live;
        dynamic_cast<const CZQRecordReg&>(std::as_const(session).GetRecordReg()).CollectMatching(matcher, live);
        for (const CZQRecord* record : live)
        {
            std::unique_ptr<CZQRecord> copy = record->Clone();
            registry.Insert(copy);
        }
    }
    // The record in place of the one with its price locator.
    void Put(const CZQRecord& record)
    {
        if (!registry.Replace(record.GetPriceLocator(), record.Clone()))
        {
            std::unique_ptr<CZQRecord> copy = record.Clone();
            registry.Insert(copy);
        }
    }

    CZQRecordReg registry;
    std::set<CInstLocator> seen;
};

CBasePriceUpdateFunctor::CBasePriceUpdateFunctor(COrdoSession& session, const CGeneralSettings& settings)
    : m_session(session), m_settings(&settings), m_bids(std::make_shared<CEntries>()),
      m_asks(std::make_shared<CEntries>()), m_scratch(std::make_shared<CScratch>(session.GetTradingDB()))
{
}

CBasePriceUpdateFunctor::~CBasePriceUpdateFunctor() = default;

size_t CBasePriceUpdateFunctor::GetQueuedCount() const
{
    return m_bids->size() + m_asks->size();
}

bool CBasePriceUpdateFunctor::IsInverted(const CInstLocator& instrument) const
{
    const CZQRecord five = DirectionProbe(instrument, 5.0);
    const CZQRecord two = DirectionProbe(instrument, 2.0);
    if (!GetSession().ComparePricesTieBreak(five, two))
        return true;
    return GetSession().ComparePricesTieBreak(two, five);
}

void CBasePriceUpdateFunctor::operator()(const CZQRecord& record)
{
    if (!m_session)
        return;
    CEntries& entries = record.GetSide() == kBidSide ? *m_bids : *m_asks;
    std::unique_ptr<CZQRecord> updated = Transform(record, IsInverted(record.GetInstLocator()));
    if (!updated)
        return;
    updated->SetActionUserId(GetSession().GetUserId());
    if (updated->GetTimeInForce() == TIF_GoodTillDate && updated->GetDuration() == 0)
        updated->SetDuration(m_settings->GetPriceExpiryDefaultInsertDuration());
    entries.push_back(CEntry{record.Clone(), std::move(updated)});
}

void CBasePriceUpdateFunctor::Execute(CResultsPtr& results, bool report, void* owner)
{
    results.reset();
    if (!m_session || !m_session.Get()->IsConnected())
        return;
    COrdoSession& session = *m_session.Get();
    CClientTradingDB& database = session.GetTradingDB();

    // Every update, asks first, checked against the scratch registry.
    struct CChecked
    {
        const CEntry* entry;
        int32_t code;
        std::wstring line;
    };
    std::vector<CChecked> checked;
    std::vector<std::wstring> heldBack;
    std::wstring warnings;
    for (const CEntries* entries : {m_asks.get(), m_bids.get()})
        for (const CEntry& entry : *entries)
        {
            const CZQRecord& updated = *entry.updated;
            m_scratch->Load(session, updated.GetInstLocator());
            m_scratch->Put(updated);
            CGUIPriceSanityChecker checker(updated, session, m_scratch->registry,
                                           IsMatchingEnginePrice(database, updated), *m_settings, owner);
            int32_t code = 0;
            std::wstring line;
            if (!checker.Check(code))
            {
                std::wstring text;
                if (!checker.FormatFailure(code, text))
                    text = L"The order failed its price checks.";
                line = BulkPriceCommand::DescribePrice(session, updated) + L": " + text;
            }
            if (code != 0 && !IsOverrulableWarning(code))
            {
                // Not sent: the live price stays as it is for the checks
                // of later entries.
                m_scratch->Put(*entry.given);
                heldBack.push_back(line);
                continue;
            }
            if (code != 0)
                warnings += line + L"\n";
            checked.push_back(CChecked{&entry, code, std::move(line)});
        }

    // The warnings, asked once for the whole command.
    bool sendWarned = false;
    if (!warnings.empty() && owner)
        sendWarned = platform::MessageBox(L"These orders may be wrong:\n" + warnings +
                                              L"Are you sure you want to enter these orders?",
                                          L"Order Warning", platform::MB_YESNO | platform::MB_ICONWARNING,
                                          owner) == platform::IDYES;
    // The account may have disconnected while the warning was asked: then
    // nothing is sent, and the session that went is not touched again.
    if (!m_session)
        return;

    auto package = BulkPriceCommand::MakePackage();
    for (const CChecked& item : checked)
    {
        if (item.code != 0 && !sendWarned)
        {
            // Refused by the user, or held back for want of anyone to ask.
            if (!owner)
                heldBack.push_back(item.line);
            continue;
        }
        const CZQRecord& updated = *item.entry->updated;
        auto action = std::make_unique<CPriceUpdAction>(item.entry->given->GetPriceLocator(), updated.Clone(), 2);
        NameGoodForSession(*action, updated, database);
        package->AddAction(std::move(action));
    }

    if (package->GetActions().empty() || !session.IsConnected())
    {
        if (!heldBack.empty())
            BulkPriceCommand::ShowFailureList(heldBack, owner);
        return;
    }
    const BulkPriceCommand::COutcome outcome = BulkPriceCommand::Send(session, package, results, report);
    if (!outcome.executed)
    {
        BulkPriceCommand::ShowError(outcome.status == COrdoSession::ExecutionObstructedByAuction
                                        ? L"Instrument busy.\nPlease try again later."
                                        : L"Unable to contact the server.\nPlease try again later.",
                                    owner);
        if (!heldBack.empty())
            BulkPriceCommand::ShowFailureList(heldBack, owner);
        return;
    }
    if (report && BulkPriceCommand::NeedsReport(outcome, results.get()))
        BulkPriceCommand::ReportFailures(session, outcome.sent.get(), results.get(), heldBack, owner);
    else if (!heldBack.empty())
        BulkPriceCommand::ShowFailureList(heldBack, owner);
}

CUpdatePriceStateFunctor::CUpdatePriceStateFunctor(COrdoSession& session, const CGeneralSettings& settings,
                                                   uint32_t state)
    : CBasePriceUpdateFunctor(session, settings), m_state(state)
{
}

std::unique_ptr<CZQRecord> CUpdatePriceStateFunctor::Transform(const CZQRecord& record, bool)
{
    uint32_t wanted = m_state;
    if (wanted == ZQS_FIRM)
    {
        if (record.HasPresence(ZQP_STOP_ACTIVATION_PRICE))
            wanted = ZQS_STOP_ORDER;
        else if (record.IsTakeProfit())
            wanted = ZQS_TAKE_PROFIT_ORDER;
    }
    if (record.GetState() == wanted)
        return nullptr;
    std::unique_ptr<CZQRecord> updated = record.Clone();
    updated->SetPriceState(wanted);
    return updated;
}

CMarketMoveFunctor::CMarketMoveFunctor(int32_t steps, COrdoSession& session, const CGeneralSettings& settings,
                                       int32_t mode)
    : CBasePriceUpdateFunctor(session, settings), m_steps(steps), m_mode(mode)
{
}

std::unique_ptr<CZQRecord> CMarketMoveFunctor::Transform(const CZQRecord& record, bool inverted)
{
    // A move is an amendment: only prices the user may amend are moved.
    if (!CanAmendPrice(record, GetSession().GetSessionTradingDB()))
        return nullptr;
    std::unique_ptr<CZQRecord> updated = record.Clone();
    CZQRecord::CPrice price = record.GetPriceValue();
    bool up = !inverted;
    if (m_mode != 0 && record.GetSide() == kAskSide)
        up = !up;
    if (m_steps < 0)
        up = !up;
    const int steps = m_steps == INT32_MIN ? INT32_MAX : std::abs(m_steps);
    const InstrumentProperties::CRecord& properties =
        GetSession().GetTradingDB().GetInstrumentProperties().GetTree(record.GetBrokerCompanyId()).GetRecord(
            record.GetInstLocator());
    properties.PriceStepping.MovePrice(price, up, steps, properties.FirstPriceBounds[0].ToDouble(),
                                       properties.FirstPriceBounds[1].ToDouble());
    updated->SetBidAskPrice(record.GetSide(), price);
    return updated;
}
