#pragma once
// What may currently be done with an instrument, or with one sequence of a
// sequential instrument: the allowed actions (the session-rights bits) and
// their status text, an override of them that a market event set, and the
// auctions in progress on it. The trading database keeps one collection of
// states per session, loaded with its static data (3/91 answered to 3/90)
// and replaced by a pushed 3/91; fired market events change single states.
//
// Window thread only.

#include "packages/MarketEventTargets.h"
#include "records/InstLocator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <map>
#include <tuple>

class CBlobField;

class CInstrumentState
{
public:
    static constexpr uint8_t kVersion = 2;
    // Length word, version, two masks, the override flag and the auction
    // count: all but the texts.
    static constexpr uint32_t kFixedSize = 21;
    // A state of version 1 with two empty texts.
    static constexpr uint32_t kMinimumSize = 25;

    CInstrumentState() = default;
    CInstrumentState(const CInstrumentState&) = delete;
    CInstrumentState& operator=(const CInstrumentState&) = delete;

    // The effective mask shares a bit with the mask.
    bool Allows(uint32_t mask) const noexcept { return (GetEffectiveMask() & mask) != 0; }
    bool IsAuctionInProgress() const noexcept { return m_auctions != 0; }
    bool IsOverridden() const noexcept { return m_overridden; }
    uint32_t GetEffectiveMask() const noexcept { return m_overridden ? m_overrideMask : m_baseMask; }

    void SetBaseStatus(uint32_t mask, std::wstring text);
    void SetOverriddenStatus(uint32_t mask, std::wstring text);
    void Revert() noexcept { m_overridden = false; }
    // Counts an auction in or out; ending one where none runs throws
    // kx::_std_exception<std::out_of_range> "< 0 auctions in progress is
    // invalid".
    void SetAuctionInProgress(bool started);
    int32_t GetAuctionCount() const noexcept { return m_auctions; }

    // The names of the effective mask's bits.
    std::wstring GetAllowedActionsText() const;
    // The text of the effective status, else the names of its bits.
    std::wstring GetStatusText() const;
    // The base text, else the names of the effective mask's bits.
    std::wstring GetBaseStatusText() const;

    // Section, version 2: override mask, base mask, override flag, override
    // text, base text, auction count.
    uint32_t GetSerializedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    bool Read(CBlobField& blob);

private:
    std::wstring m_baseText;
    std::wstring m_overrideText;
    uint32_t m_overrideMask = 0;
    uint32_t m_baseMask = 0;
    bool m_overridden = false;
    int32_t m_auctions = 0;
};

// The names of the set bits of a session-rights mask, lowest first, joined
// by ", ".
std::wstring GetAllowedActionsText(uint32_t mask);

class CInstrumentStateCollection
{
public:
    using CStatePtr = std::shared_ptr<CInstrumentState>;

    // Keys in order of every field a key compares (instrument id, flags,
    // sequence id, first and second item id): a look-up costs the logarithm
    // of the number of states whatever ids a server sends. (A hash of the
    // low bits of the instrument id put states of ids 256 apart into one
    // chain.) A key that is not reduced stays a key of its own.
    struct CKeyOrder
    {
        bool operator()(const CInstLocator& a, const CInstLocator& b) const noexcept
        {
            const auto fields = [](const CInstLocator& l) {
                return std::tuple(l.GetInstrumentId(), l.GetFlags(), l.GetFirstSequenceId(), l.GetFirstItemId(),
                                  l.GetSecondItemId());
            };
            return fields(a) < fields(b);
        }
    };
    using CStates = std::map<CInstLocator, CStatePtr, CKeyOrder>;

    static constexpr uint8_t kVersion = 2;
    static constexpr uint8_t kMapVersion = 1;
    // A key's 29 bytes and the least a state takes.
    static constexpr uint32_t kMinimumEntrySize = CInstLocator::kSerializedSize + CInstrumentState::kMinimumSize;
    // The most states a collection read may hold: one for each instrument
    // and each sequence of a sequential instrument, far more than any
    // server trades. A read that would hold more fails.
    static constexpr uint32_t kMaximumStates = 1u << 17;

    // No states; a counter of its own at 0.
    CInstrumentStateCollection();
    // The same states and the same counter as the other.
    CInstrumentStateCollection(const CInstrumentStateCollection& other) = default;
    CInstrumentStateCollection& operator=(const CInstrumentStateCollection& other) = default;

    // The state of the locator's key, or null.
    CStatePtr GetState(const CInstLocator& locator) const;
    bool IsAuctionInProgress(const CInstLocator& locator) const;
    bool AnyAuctionInProgress() const noexcept { return *m_auctions > 0; }
    int32_t GetAuctionsInProgress() const noexcept { return *m_auctions; }

    // Creates the state when missing; the override, if any, stays in force.
    void SetInstrumentStatus(const CInstLocator& locator, uint32_t mask, std::wstring text);
    // Only for a state that exists.
    void SetOverriddenStatus(const CInstLocator& locator, uint32_t mask, std::wstring text);
    void Revert(const CInstLocator& locator);
    // Counts an auction in or out, on the state (created when missing) and
    // on the shared counter. Ending one where none is in progress throws as
    // CInstrumentState::SetAuctionInProgress does and changes nothing.
    void SetAuctionInProgress(const CInstLocator& locator, bool started);

    const CStates& GetStates() const noexcept { return m_states; }

    // Outer section (version 2): the map section (version 1, the count, each
    // key and state), then the shared counter.
    uint32_t GetSerializedSize(const CBlobField& blob) const;
    bool Write(CBlobField& blob) const;
    // Adds the entries read to those held (a key already held keeps its
    // state); an outer version 0 reads nothing more. A count that would
    // take the states held beyond kMaximumStates fails the read.
    bool Read(CBlobField& blob);

private:
    CStates m_states;
    std::shared_ptr<int32_t> m_auctions;
};
