#pragma once
// The combination chooser: an exhaustive search over combinations of the
// candidate prices, a dynamic programme over the cumulative quantity. For
// every achievable quantity it keeps the best combination (lowest cumulative
// stored value, or highest with reversed ordering; ties keep the combination
// of the better-ranked prices). The search runs under a wall-clock limit and
// ends with XTimeout when it passes it; its memory and work are bounded
// too (kMaxExtensions), past which it refuses the side. With the default
// predicate and
// candidates whose quantities and values fit whole lots, the same search
// runs in whole lots (CLotCombinationSearch); otherwise, and always with a
// caller's own predicate, over the map of shared paths.

#include "platform/time/MonotonicClock.h"
#include "trading/dealentry/BestDealChooser.h"

#include <map>
#include <memory>

class CDealChooserPriceAdaptor;
class CLotCombinationSearch;

// One part of a combination, pointing back at the combination it extends;
// immutable and shared by every longer combination built on it.
class CCombinationPath
{
public:
    using CQuantity = CZQRecord::CQuantity;
    using CPrice = CZQRecord::CPrice;

    CCombinationPath(const CQuantity& cumulativeQuantity, const CQuantity& stepQuantity, const CPrice& cumulativeValue,
                     const CZQRecord& price, std::shared_ptr<const CCombinationPath> previous)
        : m_cumulativeQuantity(cumulativeQuantity), m_stepQuantity(stepQuantity), m_cumulativeValue(cumulativeValue),
          m_price(price), m_previous(std::move(previous))
    {
    }

    const CQuantity& GetCumulativeQuantity() const noexcept { return m_cumulativeQuantity; }
    const CQuantity& GetStepQuantity() const noexcept { return m_stepQuantity; }
    const CPrice& GetCumulativeValue() const noexcept { return m_cumulativeValue; }
    const CZQRecord& GetPrice() const noexcept { return m_price; }
    const std::shared_ptr<const CCombinationPath>& GetPrevious() const noexcept { return m_previous; }

private:
    CQuantity m_cumulativeQuantity;
    CQuantity m_stepQuantity;
    CPrice m_cumulativeValue;
    const CZQRecord& m_price;
    std::shared_ptr<const CCombinationPath> m_previous;
};

class COTCBestDealChooser : public CBestDealChooser
{
public:
    using CPathPtr = std::shared_ptr<const CCombinationPath>;

    // Lets a caller veto extensions and follow the paths kept. The default
    // accepts every extension.
    class CPathPredicate
    {
    public:
        virtual ~CPathPredicate() = default;
        virtual void Reset() {}
        // previous is null for a path of one price.
        virtual bool AcceptExtension(const CZQRecord&, const CCombinationPath*) { return true; }
        virtual void PathAdded(const CCombinationPath&) {}
        virtual void PathRemoved(const CCombinationPath&) {}
    };

    // The adaptor and predicate become the chooser's; without a predicate
    // the default one is made. reversedOrdering: a higher cumulative value
    // is better.
    COTCBestDealChooser(std::unique_ptr<CDealChooserPriceAdaptor> adaptor, bool reversedOrdering,
                        std::unique_ptr<CPathPredicate> predicate, uint32_t limitMs,
                        platform::IMonotonicClock& clock = platform::GetSystemMonotonicClock());
    ~COTCBestDealChooser() override;

    bool Choose(CCandidate first, CCandidate last) override;
    bool NextQuantityAbove(CQuantity& quantity) override;
    bool NextQuantityBelow(CQuantity& quantity) override;
    bool StepUp(CQuantity& quantity) override;
    bool StepDown(CQuantity& quantity) override;
    bool CollectDeals(const CQuantity& wanted, CDeals& deals, CPrice& averagePrice) override;

    // Whether the last Choose searched in whole lots.
    bool SearchedInLots() const noexcept { return m_lots != nullptr; }

    // The search over paths makes one extension for each quantity step of a
    // price and each path held before it, and holds at most that many paths:
    // a side whose extensions would pass this many is refused with
    // XTooLarge, each price before its own work starts.
    static constexpr double kMaxExtensions = 1 << 20;

private:
    void AddPrice(const CZQRecord& price);
    // The extension of the path (null: the empty one) by the part, or null.
    CPathPtr Extend(const CZQRecord& price, const CQuantity& quantity, const CPathPtr& previous) const;
    bool IsBetter(const CPrice& candidate, const CPrice& held) const;

    std::map<CQuantity, CPathPtr> m_paths;
    // The search in whole lots when it ran; then the path map stays empty.
    std::unique_ptr<CLotCombinationSearch> m_lots;
    std::unique_ptr<CDealChooserPriceAdaptor> m_adaptor;
    std::unique_ptr<CPathPredicate> m_predicate;
    bool m_reversedOrdering;
    CChooserTimeLimit m_timeLimit;
    // The extensions the search over paths has been asked for since Choose.
    double m_extensions = 0;
};
