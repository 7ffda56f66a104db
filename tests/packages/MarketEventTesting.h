#pragma once
// Shared by the market-event tests: times as FILETIME values, hand-built
// event and action sections, and a client and a visitor that write down
// what they hear.

#include "StaticDataBytes.h"

#include "foundation/Exception.h"

#include "packages/MarketEvent.h"
#include "packages/MarketEventActionFactory.h"
#include "packages/MarketEventActionVisitor.h"
#include "packages/MarketEventActions.h"
#include "packages/MarketEventClient.h"
#include "platform/time/WinTime.h"
#include "tests/support/SystemTimes.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace marketeventtest
{
using staticdatatest::Bytes;
using staticdatatest::Wire;

inline FILETIME FileTimeOf(const SYSTEMTIME& utc)
{
    FILETIME ft;
    platform::SystemTimeToFileTime(utc, ft);
    return ft;
}

inline uint64_t ValueOf(const FILETIME& ft)
{
    return platform::FileTimeToValue(ft);
}

inline Wire& PutSystemTime(Wire& wire, const SYSTEMTIME& t)
{
    return wire.U16(t.wYear).U16(t.wMonth).U16(t.wDayOfWeek).U16(t.wDay).U16(t.wHour).U16(t.wMinute).U16(t.wSecond).U16(
        t.wMilliseconds);
}

// A targets section: the locators (each its own section, version 1) and
// the GUIDs as given.
inline Wire TargetsSection(const std::vector<CInstLocator>& locators, const std::vector<GUID>& groups = {})
{
    Wire wire;
    wire.Open().I32(static_cast<int32_t>(locators.size()));
    for (const CInstLocator& l : locators)
        wire.Open()
            .U8(1)
            .U32(l.GetInstrumentId())
            .U32(l.GetFlags())
            .U32(l.GetFirstSequenceId())
            .U32(l.GetSecondSequenceId())
            .U32(l.GetFirstItemId())
            .U32(l.GetSecondItemId())
            .Close();
    wire.I32(static_cast<int32_t>(groups.size()));
    for (const GUID& g : groups)
    {
        uint8_t raw[16];
        platform::GuidToBytes(g, raw);
        for (uint8_t b : raw)
            wire.U8(b);
    }
    return wire.Close();
}

// One action inside an event: its identifier and its section's bytes.
struct ActionBytes
{
    std::wstring typeDescriptor;
    Bytes section;
};

struct EventBytes
{
    int version = 3;
    int32_t id = 7;
    std::wstring name = L"Open";
    SYSTEMTIME scheduled = testsupport::MakeSystemTime(2024, 1, 8, 8, 0, 0, 0);
    uint32_t status = 1;
    bool internal = false;
    Bytes targets = TargetsSection({});
    std::vector<ActionBytes> actions;
    SYSTEMTIME display = testsupport::MakeSystemTime(2024, 1, 8, 7, 30, 0, 0);
    uint32_t duration = 1800;

    // The event's section as the record's table lays it out.
    Bytes Build() const
    {
        Wire wire;
        wire.Open().U8(static_cast<uint32_t>(version)).I32(id).Text(name);
        PutSystemTime(wire, scheduled).U32(status).I32(internal ? 1 : 0).Append(targets);
        wire.U32(static_cast<uint32_t>(actions.size()));
        for (const ActionBytes& action : actions)
            wire.Text(action.typeDescriptor).Append(action.section);
        if (version >= 2)
            PutSystemTime(wire, display);
        if (version >= 3)
            wire.U32(duration);
        return wire.Close();
    }
};

// Sections of the action kinds, version given.
inline Bytes MessageSection(const std::wstring& message, int version = 1)
{
    return Wire().Open().U8(static_cast<uint32_t>(version)).Text(message).Close();
}
inline Bytes StatusSection(uint32_t flags, const std::wstring& text, int version = 1)
{
    return Wire().Open().U8(static_cast<uint32_t>(version)).U32(flags).Text(text).Close();
}

// Every client slot as a line.
class RecordingClient : public CMarketEventClient
{
public:
    std::vector<std::wstring> heard;

    void OnEventBegin(const CMarketEvent& event) override { heard.push_back(L"begin " + std::to_wstring(event.GetId())); }
    void OnEventEnd(const CMarketEvent& event) override { heard.push_back(L"end " + std::to_wstring(event.GetId())); }
    void OnSendMessage(const CMarketEventTargets& targets, const std::wstring& message) override
    {
        heard.push_back(Targets(targets) + L"message " + message);
    }
    void OnSetInstrumentStatus(const CMarketEventTargets& targets, uint32_t flags, const std::wstring& text) override
    {
        heard.push_back(Targets(targets) + L"status " + std::to_wstring(flags) + L" " + text);
    }
    void OnSetAuctionInProgress(const CMarketEventTargets& targets, bool inProgress) override
    {
        heard.push_back(Targets(targets) + L"in progress " + std::to_wstring(inProgress));
    }
    void OnNewDay(const CMarketEventTargets& targets) override { heard.push_back(Targets(targets) + L"new day"); }
    void OnSetOverriddenStatus(const CMarketEventTargets& targets, uint32_t flags, const std::wstring& text) override
    {
        heard.push_back(Targets(targets) + L"override " + std::to_wstring(flags) + L" " + text);
    }
    void OnStartAuction(const CMarketEventTargets& targets, int32_t kind) override
    {
        heard.push_back(Targets(targets) + L"auction " + std::to_wstring(kind));
    }
    void OnTransitionSession(int32_t seriesId, int32_t sessionId) override
    {
        heard.push_back(L"transition " + std::to_wstring(seriesId) + L" " + std::to_wstring(sessionId));
    }
    void OnRevert(const CMarketEventTargets& targets) override { heard.push_back(Targets(targets) + L"revert"); }
    void OnPriceAction(const CMarketEventTargets& targets, int32_t kind) override
    {
        heard.push_back(Targets(targets) + L"prices " + std::to_wstring(kind));
    }

private:
    // "[n] " with the count of instrument targets.
    static std::wstring Targets(const CMarketEventTargets& targets)
    {
        return L"[" + std::to_wstring(targets.GetInstruments().size()) + L"] ";
    }
};

// The name of the visitor slot each visit reaches.
class RecordingVisitor : public CMarketEventActionVisitor
{
public:
    std::vector<std::string> visited;

    void VisitSetAuctionInProgress(const CSetAuctionInProgressAction&) override { visited.push_back("in progress"); }
    void VisitTransitionSession(const CTransitionSessionAction&) override { visited.push_back("transition"); }
    void VisitRevert(const CRevertAction&) override { visited.push_back("revert"); }
    void VisitStartAuction(const CStartAuctionAction&) override { visited.push_back("auction"); }
    void VisitSetOverriddenStatus(const CSetOverriddenStatusAction&) override { visited.push_back("override"); }
    void VisitNewDay(const CNewDayAction&) override { visited.push_back("new day"); }
    void VisitSetInstrumentStatus(const CSetInstrumentStatusAction&) override { visited.push_back("status"); }
    void VisitPriceAction(const CPriceAction&) override { visited.push_back("prices"); }
    void VisitSendMessage(const CSendMessageAction&) override { visited.push_back("message"); }
};

// One action of each kind.
inline std::vector<CMarketEventActionPtr> OneOfEachKind()
{
    return {std::make_shared<CSendMessageAction>(L"Closing soon"),
            std::make_shared<CSetInstrumentStatusAction>(0x3, L"Open"),
            std::make_shared<CNewDayAction>(),
            std::make_shared<CSetOverriddenStatusAction>(CSetInstrumentStatusAction(0x1, L"Halt")),
            std::make_shared<CPriceAction>(CPriceAction::WithdrawPrices),
            std::make_shared<CStartAuctionAction>(CStartAuctionAction::ClosingAuction),
            std::make_shared<CRevertAction>(),
            std::make_shared<CTransitionSessionAction>(9, 4),
            std::make_shared<CSetAuctionInProgressAction>(true)};
}

// The message of the validation error the call raises.
inline std::wstring ValidationText(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const nsMarketEvents::Exceptions::XValidationError& e)
    {
        return GetExceptionMessage(e);
    }
    return L"(nothing thrown)";
}

// An event or action written into a blob of its measured size; empty when
// it does not fill it exactly.
template <typename Record> Bytes WrittenRecord(const Record& record)
{
    CBlobField measure(nullptr, 3);
    const uint32_t size = record.GetSerializedSize(measure);
    CBlobField blob(size, nullptr, 3);
    if (!record.Write(blob) || blob.GetPosition() != size)
        return {};
    return staticdatatest::Written(blob);
}

template <typename Record> bool ReadRecord(const Bytes& bytes, Record& record)
{
    CBlobField blob(nullptr, 3);
    staticdatatest::Load(blob, bytes);
    return record.Read(blob);
}

// Events read in these tests find the nine kinds in the process-wide
// factory, as the core module's start leaves it.
inline void RegisterKinds()
{
    RegisterMarketEventActions();
}
}
