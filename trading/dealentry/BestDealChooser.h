#pragma once
// The choosers of the deals that make up a trade against the prices of one
// side of an instrument, and what they share. A chooser is handed the
// candidate prices best first; it answers which prices, and how much of
// each, make up a wanted quantity and at what average price, and which
// quantities can be dealt at all (stepping). Choosers never send anything,
// never change a price and never own the candidates, which must outlive
// every call after Choose.

#include "foundation/Exception.h"
#include "records/ZQRecord.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class CDealChooserPriceAdaptor;
namespace platform
{
class IMonotonicClock;
}

class CBestDealChooser
{
public:
    using CQuantity = CZQRecord::CQuantity;
    using CPrice = CZQRecord::CPrice;
    using CCandidates = std::vector<const CZQRecord*>;
    using CCandidate = CCandidates::const_iterator;
    using CDeal = std::pair<const CZQRecord*, CQuantity>;
    using CDeals = std::vector<CDeal>;

    // A choice the chooser refuses to make; its text says why, to be shown
    // to the trader, and the trade is not made.
    class XRefused : public kx::_std_exception<std::runtime_error>
    {
    public:
        explicit XRefused(const std::wstring& message) : kx::_std_exception<std::runtime_error>(message) {}
    };
    // A search that ran past its time limit; the text is the limit's.
    class XTimeout : public XRefused
    {
    public:
        explicit XTimeout(const std::wstring& message) : XRefused(message) {}
    };
    // A candidate whose quantity step is not above zero: no quantity can be
    // stepped or searched with it, so the trade is refused before any work.
    class XInvalidStep : public kx::_std_exception<std::runtime_error>
    {
    public:
        XInvalidStep();
    };
    // Candidates offering more quantities than a search may hold: refused
    // before the search holds or works through them.
    class XTooLarge : public XRefused
    {
    public:
        XTooLarge();
    };

    virtual ~CBestDealChooser() = default;

    // Starts over with the candidates of the range, best first; an empty
    // range empties the chooser. Throws XInvalidStep for a candidate whose
    // step is not valid, before anything else.
    virtual bool Choose(CCandidate first, CCandidate last) = 0;
    // When the quantity is itself achievable: true with the next achievable
    // quantity above (below) it.
    virtual bool NextQuantityAbove(CQuantity& quantity) = 0;
    virtual bool NextQuantityBelow(CQuantity& quantity) = 0;
    // True with a larger achievable quantity, else false and unchanged.
    virtual bool StepUp(CQuantity& quantity) = 0;
    // True with a smaller quantity, else false.
    virtual bool StepDown(CQuantity& quantity) = 0;
    // The deals that make up the wanted quantity (the list cleared first)
    // and their average price.
    virtual bool CollectDeals(const CQuantity& wanted, CDeals& deals, CPrice& averagePrice) = 0;

    // The stored price times the quantity, as a price value.
    static CPrice ValueOf(const CZQRecord& price, const CQuantity& quantity);

protected:
    // Throws XInvalidStep when a candidate's step is not above zero.
    static void RequireValidSteps(const CDealChooserPriceAdaptor& adaptor, CCandidate first, CCandidate last);
    // The value over the quantity; zero for a zero quantity.
    static CPrice Average(const CPrice& value, const CQuantity& quantity);
};

// The wall-clock limit of a long search, read on a monotonic clock.
class CChooserTimeLimit
{
public:
    // The text every chooser's time-out carries.
    static const wchar_t* const kMessage;

    CChooserTimeLimit(platform::IMonotonicClock& clock, uint32_t limitMs, std::wstring message);

    void Start();
    // Throws XTimeout when more than the limit has passed since Start;
    // nothing before Start.
    void Check() const;

private:
    platform::IMonotonicClock& m_clock;
    uint64_t m_startMs = 0;
    uint32_t m_limitMs;
    std::wstring m_message;
    bool m_started = false;
};

// What the greedy choosers ask of a caller about the prices they fill from.
// The default accepts every price and every remainder.
class CPricePredicate
{
public:
    virtual ~CPricePredicate() = default;
    virtual void Reset() {}
    virtual bool Accept(const CZQRecord&) { return true; }
    virtual void Used(const CZQRecord&) {}
    // Whether a fill that leaves this much unfilled is a success.
    virtual bool Finished(const CZQRecord::CQuantity&) { return true; }
};
