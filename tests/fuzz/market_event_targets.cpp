// Reads untrusted bytes as a market event's targets section. Targets that
// read are written again and must read back equal, and are expanded into
// locators over a small collection with two instrument groups.
#include "Check.h"

#include "packages/MarketEventTargets.h"
#include "records/BlobField.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeAtomic.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/MarketEventTargetLookups.h"
#include "tests/support/InstrumentGroupBlob.h"

#include <cstdint>
#include <memory>

namespace
{
// Atomic 10, sequential 20 with sequences 3 and 4, groups of GUIDs whose
// first field is 1 (10, 20) and 2 (20, 99).
const CInstCollection& TargetsCollection()
{
    static const CInstCollection collection = [] {
        CInstCollection made(L"ORDO");
        made.ResetIdCounters();
        std::unique_ptr<CInstTypeBase> atomic = std::make_unique<CInstTypeAtomic>(10, L"A", L"A");
        made.AddInstrument(atomic);
        auto sequential = std::make_unique<CInstTypeSequential>(20, L"S", L"S");
        for (int32_t sequence : {3, 4})
        {
            auto adaptor = std::make_unique<CSequenceAdaptor>(sequence, 0x100, 0);
            sequential->AddSequenceAdaptor(adaptor, false);
        }
        std::unique_ptr<CInstTypeBase> base = std::move(sequential);
        made.AddInstrument(base);
        CBlobField groups(4096, nullptr, 3);
        groups.WriteInt32(2);
        testsupport::WriteInstrumentGroup(groups, 1, 1, {10, 20});
        testsupport::WriteInstrumentGroup(groups, 2, 2, {20, 99});
        groups.SeekToBegin();
        made.GetInstrumentGroups().Read(groups);
        return made;
    }();
    return collection;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 20)
        return 0;
    CBlobField blob(nullptr, 3);
    blob.AssignCopy(data, static_cast<uint32_t>(size), 3);
    CMarketEventTargets targets;
    if (!targets.Read(blob))
        return 0;
    (void)ExpandToLocators(targets, TargetsCollection());

    CBlobField copy(targets.GetSerializedSize(), nullptr, 3);
    fuzzsupport::Check(targets.Write(copy) && copy.GetRemaining() == 0);
    copy.SeekToBegin();
    CMarketEventTargets again;
    fuzzsupport::Check(again.Read(copy));
    fuzzsupport::Check(again == targets);
    return 0;
}
