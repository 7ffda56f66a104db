#include "trading/priceentry/SettlementPriceLookup.h"

#include "packages/SettlementPricePackage.h"
#include "session/OrdoSession.h"
#include "ui/edits/NumEdit.h"
#include "ui/edits/PriceFieldCheck.h"

using Zentry::ServerConnection::COrdoSession;
using InstrumentProperties::CPrice;

CSettlementPriceLookup::CSettlementPriceLookup(COrdoSession* session, platform::IWindowThreadLoop& loop,
                                               const PriceFieldCheck* priceCheck)
    : m_session(session), m_loop(loop), m_priceCheck(priceCheck)
{
}

CSettlementPriceLookup::~CSettlementPriceLookup() { StopTimer(); }

void CSettlementPriceLookup::Bind(CNumEdit* priceField, CNumEdit* settlementField,
                                  const InstrumentProperties::CRecord& properties, const IAttributeSource* attributes)
{
    m_properties = properties;
    m_priceField = priceField;
    m_settlementField = settlementField;
    m_attributes = attributes;
    m_enabled = properties.HasPropertyFlags(InstrumentProperties::Flags::HAS_SETTLEMENT_PRICE);
}

void CSettlementPriceLookup::StopTimer()
{
    if (m_timerRunning)
        m_loop.KillTimer(m_timer);
    m_timerRunning = false;
}

void CSettlementPriceLookup::Restart()
{
    StopTimer();
    m_timer = m_loop.SetTimer(kDelayMs, [this] {
        // The lookup runs once a pause; the timer does not repeat.
        StopTimer();
        Run();
    });
    m_timerRunning = true;
}

void CSettlementPriceLookup::Schedule(int32_t pending)
{
    if (!m_enabled)
        return;
    m_pending = pending;
    Restart();
}

void CSettlementPriceLookup::PriceChanged() { Schedule(PendingPrice); }

void CSettlementPriceLookup::SettlementChanged() { Schedule(PendingSettlement); }

void CSettlementPriceLookup::PriceLeft()
{
    if (m_enabled)
        Run();
}

void CSettlementPriceLookup::SettlementLeft()
{
    if (!m_enabled)
        return;
    m_pending = PendingSettlementLeft;
    Run();
}

std::unique_ptr<CSettlementPricePackage> CSettlementPriceLookup::MakePackage(int32_t kind) const
{
    auto package = std::make_unique<CSettlementPricePackage>(kind);
    package->SetInstrument(m_properties.Locator);
    if (m_attributes)
    {
        PrcFmt::CAttribValsCollection values;
        if (!m_attributes->ReadValues(values))
            return nullptr;
        package->SetAttribValues(values);
    }
    return package;
}

bool CSettlementPriceLookup::ReadSettlement(CPrice& price) const
{
    if (!m_settlementField || !m_settlementField->GetControl() || m_settlementField->GetControl()->GetText().empty())
        return false;
    price = Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(
        m_settlementField->GetValue(), m_properties.SettlementPriceDisplayFormat.maxDecimals);
    return true;
}

void CSettlementPriceLookup::Write(CNumEdit* field, const CPrice& value)
{
    if (!field)
        return;
    if (!value)
    {
        if (platform::IEditControl* control = field->GetControl())
            control->SetText(L"");
        return;
    }
    field->SetValue(value.ToDouble());
}

void CSettlementPriceLookup::Run()
{
    if (!m_enabled)
    {
        StopTimer();
        return;
    }
    if (m_pending == PendingNone)
        return;
    StopTimer();
    const int32_t pending = m_pending;
    try
    {
        CPrice answer;
        std::unique_ptr<CSettlementPricePackage> package;
        if (pending == PendingPrice)
        {
            const platform::IEditControl* control = m_priceField ? m_priceField->GetControl() : nullptr;
            if (m_priceCheck && control && m_priceCheck->IsValid(*control, *m_priceField))
            {
                package = MakePackage(0);
                if (package)
                    package->SetFirstPrice(Quintrel_Numeric::RationalFromDouble<Quintrel_Numeric::CPriceTag>(
                        m_priceField->GetValue(), m_properties.PriceDisplayFormat.maxDecimals));
            }
            if (Zentry::ServerConnection::COrdoSession* session = m_session.Get(); package && session)
                answer = session->QuerySingle<CSettlementPricePackage>(*package)->GetSecondPrice();
            Write(m_settlementField, answer);
        }
        else
        {
            CPrice settlement;
            if (ReadSettlement(settlement))
            {
                package = MakePackage(pending == PendingSettlement ? 1 : 2);
                if (package)
                    package->SetSecondPrice(settlement);
            }
            if (Zentry::ServerConnection::COrdoSession* session = m_session.Get(); package && session)
            {
                const auto reply = session->QuerySingle<CSettlementPricePackage>(*package);
                if (pending == PendingSettlementLeft && reply->GetSecondPrice())
                    Write(m_settlementField, reply->GetSecondPrice());
                answer = reply->GetFirstPrice();
            }
            Write(m_priceField, answer);
        }
    }
    catch (const std::exception&)
    {
        // A query that failed or timed out changes nothing.
    }
    m_pending = PendingNone;
}
