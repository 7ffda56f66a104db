// Received action blobs through the action factory with every kind the
// start-up registers. The first byte picks the type code (the last choice is
// a code nobody registered); the rest is the blob. An action that reads is
// written again into the room it measures and must read back to an action
// that writes the same bytes; nothing may crash.
#include "ActionStartUp.h"

#include "actions/ActionKindRegistration.h"
#include "actions/ActionResultFactory.h"
#include "actions/LoggingAction.h"
#include "actions/MultiActionFactory.h"
#include "actions/PriceInsAction.h"
#include "actions/PriceMatcherAction.h"
#include "actions/PriceUpdAction.h"
#include "records/ActionMemberTypes.h"
#include "records/DealRecordFrontEndMetadata.h"
#include "records/DealRecordLegacySerializer.h"
#include "records/DealRecordMemberTypes.h"
#include "records/RecordExtensionMembers.h"
#include "records/SerializerContainer.h"
#include "records/ZQRecordLegacySerializer.h"
#include "records/ZQRecordOperations.h"
#include "records/BlobField.h"
#include "records/IDAndLocatorResolutionDB.h"
#include "records/InstLocator.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
using namespace CoreActionTypes;

const ActionTypeCode kCodes[] = {0x800007, 0x800008, 1,        0x80000e, 0x80000a, 0x80000d, 0x80000f, 0x800010,
                                 0x800004, 9,        0x800020, 0x800009, 0x80000b, 0x80000c, 0x7F,
                                 0x800002, 0x800003, 6};

// The price and deal records and the price actions need the program's
// start-up steps and a session's serializers.
CSerializerContainer& ActionSerializers()
{
    return fuzzsupport::ActionStartUp();
}

const CMultiActionFactory& Factory()
{
    static CMultiActionFactory factory;
    static CActionResultFactory results;
    static const bool registered = (RegisterActionKinds(factory, results), true);
    (void)registered;
    return factory;
}

class CNaming : public CIDAndLocatorResolutionDB
{
public:
    std::wstring GetQuantityText(const CInstLocator&, const CQuantity&) const override { return L"q"; }
    std::wstring GetPriceText(const CInstLocator&, const CPrice&) const override { return L"p"; }
    std::wstring GetInstrumentName(const CInstLocator&) const override { return L"i"; }
    uint32_t WalkPriceFormats(const CInstLocator&, CDataTypeDefCallback&) const override { return 0; }
    void AddAttributeValues(CXMLDataFormat::CXMLTag&, const CInstLocator&,
                            const PrcFmt::CAttribValsCollection&) const override
    {
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 20)
        return 0;
    const ActionTypeCode code = kCodes[data[0] % std::size(kCodes)];
    CBlobField in(&ActionSerializers(), 3);
    in.AssignCopy(data + 1, static_cast<uint32_t>(size - 1), 3);
    std::unique_ptr<CBaseAction> action = Factory().Create(code, in);
    if (in.GetPosition() > in.GetSize())
        std::abort();
    if (!action || action->GetTypeCode() == 0)
        return 0;

    if (auto* logging = dynamic_cast<CLoggingAction*>(action.get()))
        logging->CreateLogElement(CNaming());
    CBlobField out(&ActionSerializers(), 3);
    const uint32_t measured = action->GetSerialisedSize(out);
    if (!out.Allocate(measured))
        std::abort();
    if (!action->Serialise(out))
    {
        // A matcher read with criteria whose values its blob cannot carry is
        // never written again.
        const auto* matcher = dynamic_cast<const CPriceMatcherAction*>(action.get());
        if (matcher && (matcher->GetMatcher().GetFlags() &
                        (CPriceMatcher::INCLUDE_ORDERID | CPriceMatcher::EXCLUDE_ORDERID | CPriceMatcher::SEQUENCE_ID)))
            return 0;
        std::abort();
    }
    if (out.GetPosition() != measured)
        std::abort();
    out.SeekToBegin();
    const std::unique_ptr<CBaseAction> back = Factory().Create(code, out);
    if (!back)
        std::abort();
    // What was read back writes the very same bytes again.
    CBlobField again(&ActionSerializers(), 3);
    if (back->GetSerialisedSize(again) != measured || !again.Allocate(measured) || !back->Serialise(again))
        std::abort();
    const uint8_t* first = nullptr;
    const uint8_t* second = nullptr;
    uint32_t firstSize = 0;
    uint32_t secondSize = 0;
    if (!out.GetBuffer(first, firstSize) || !again.GetBuffer(second, secondSize) || firstSize != secondSize ||
        std::memcmp(first, second, firstSize) != 0)
        std::abort();
    return 0;
}
