#pragma once
// One stored entry of a user instrument list: an account and an instrument,
// rolling when its trigger is enabled. A rolled item tells nobody by itself:
// the list it belongs to rebuilds after every roll.

#include "features/instruments/Rollable.h"

#include <memory>

class IAccountRelocator;

class CInstrumentListItem : public CRollable
{
public:
    static constexpr uint32_t kVersion = 100;

    // No account, an empty locator, no rolling.
    explicit CInstrumentListItem(COrdoCollection& sessions);
    // All three used as given.
    CInstrumentListItem(COrdoCollection& sessions, int32_t accountId, const CInstLocator& locator,
                        const CRollingTrigger& trigger);
    CInstrumentListItem(const CInstrumentListItem& other) = default;

    std::shared_ptr<CInstrumentListItem> Clone() const;

    // The class header "CInstrumentListItem", 100, the account reference,
    // the locator and the rolling trigger. An account reference that cannot
    // be written or read, or a locator likewise, raises the archive's
    // bad-format error; reading changes the item only once all is read.
    void Serialize(IAccountRelocator& relocator, platform::Archive& archive, const CSerializationContext& context);

    void OnRolled() override {}
};
