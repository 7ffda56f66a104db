#pragma once
// The standard source's specifier: an account and an instrument, rolling
// when its trigger is enabled. After each roll it tells its owner the
// recomputed instrument.

#include "features/instruments/InstrumentSpecifier.h"
#include "features/instruments/Rollable.h"

class CStandardInstrumentSpecifier : public CInstrumentSpecifier, public CRollable
{
public:
    static constexpr int32_t kSourceId = 0;

    // No account, an empty locator, a cleared trigger.
    explicit CStandardInstrumentSpecifier(COrdoCollection& sessions);
    // All three used as given: nothing is looked up in the session.
    CStandardInstrumentSpecifier(COrdoCollection& sessions, int32_t accountId, const CInstLocator& locator,
                                 const CRollingTrigger& trigger = {});
    // Owner, account, locator and trigger copied.
    CStandardInstrumentSpecifier(const CStandardInstrumentSpecifier& other);

    std::unique_ptr<CInstrumentSpecifier> Clone() const override;
    // Its class header, the base's, the account reference, the locator and
    // the rolling trigger. An account or locator that cannot be written or
    // read raises the archive's bad-format error.
    bool Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                   const CSerializationContext& context) override;

    // Tells the owner the instrument it now stands for.
    void OnRolled() override;
};
