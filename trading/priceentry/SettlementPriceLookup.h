#pragma once
// Keeps a price field and a settlement price field in step for instruments
// priced on two linked scales: when the user edits one, the server is asked
// for the other through a single-answer query and the answer is written
// into the other field. Typing (re)starts a 500 ms timer, so the server is
// asked once the user pauses; leaving a field asks at once. A query that
// fails changes nothing and shows nothing; once the session went (its
// account disconnected) nothing is asked. Window thread only.

#include "platform/threads/WindowThreadLoop.h"
#include "records/AttribValsCollection.h"
#include "records/InstrumentPropertiesRecord.h"
#include "session/SessionHandle.h"

#include <cstdint>

class CNumEdit;
class CSettlementPricePackage;
struct PriceFieldCheck;
namespace Zentry::ServerConnection
{
class COrdoSession;
}

class CSettlementPriceLookup
{
public:
    static constexpr uint32_t kDelayMs = 500;

    // The kinds of lookup that can be pending.
    enum EPending : int32_t
    {
        PendingNone = 0,
        PendingPrice = 1,
        PendingSettlement = 2,
        PendingSettlementLeft = 3,
    };

    // The attribute values that go with a query.
    class IAttributeSource
    {
    public:
        virtual ~IAttributeSource() = default;
        // False when the values cannot be read.
        virtual bool ReadValues(PrcFmt::CAttribValsCollection& values) const = 0;
    };

    // session: where queries go (may be null: nothing is asked); loop: the
    // window thread's loop that runs the timer; priceCheck: the dialog's
    // check of the price field. None is owned.
    CSettlementPriceLookup(Zentry::ServerConnection::COrdoSession* session, platform::IWindowThreadLoop& loop,
                           const PriceFieldCheck* priceCheck);
    ~CSettlementPriceLookup();
    CSettlementPriceLookup(const CSettlementPriceLookup&) = delete;
    CSettlementPriceLookup& operator=(const CSettlementPriceLookup&) = delete;

    // Binds the fields, a copy of the instrument's properties and the
    // attribute source (may be null); enabled when the properties carry
    // settlement prices. What is pending stays.
    void Bind(CNumEdit* priceField, CNumEdit* settlementField, const InstrumentProperties::CRecord& properties,
              const IAttributeSource* attributes);

    void PriceChanged();
    void SettlementChanged();
    void PriceLeft();
    void SettlementLeft();
    // Runs what is pending (also the timer's work).
    void Run();

    bool IsEnabled() const noexcept { return m_enabled; }
    int32_t GetPending() const noexcept { return m_pending; }

private:
    // Typing: the kind becomes pending and the timer (re)starts.
    void Schedule(int32_t pending);
    void Restart();
    void StopTimer();
    // The package of the kind, or null when the bound attribute source gives
    // no values.
    std::unique_ptr<CSettlementPricePackage> MakePackage(int32_t kind) const;
    // The settlement field's value on its display grid; false when empty.
    bool ReadSettlement(InstrumentProperties::CPrice& price) const;
    static void Write(CNumEdit* field, const InstrumentProperties::CPrice& value);

    Zentry::ServerConnection::COrdoSessionHandle m_session;
    platform::IWindowThreadLoop& m_loop;
    InstrumentProperties::CRecord m_properties;
    CNumEdit* m_priceField = nullptr;
    CNumEdit* m_settlementField = nullptr;
    int32_t m_pending = PendingNone;
    bool m_enabled = false;
    const IAttributeSource* m_attributes = nullptr;
    const PriceFieldCheck* m_priceCheck;
    platform::IWindowThreadLoop::TimerId m_timer = 0;
    bool m_timerRunning = false;
};
