// Reads untrusted bytes as one market event section (the first byte picks
// the string encoding), with the nine action kinds registered. An event that
// reads is walked by a client, described, written again and read back, and
// the second writing must equal the first.
#include "Check.h"

#include "foundation/SystemTime.h"
#include "packages/MarketEvent.h"
#include "packages/MarketEventActionFactory.h"
#include "packages/MarketEventClient.h"
#include "packages/MarketEventTexts.h"
#include "records/BlobField.h"

#include <cstdint>
#include <vector>

namespace
{
class CSilentMarketEventClient : public CMarketEventClient
{
public:
    size_t calls = 0;
    void OnEventBegin(const CMarketEvent&) override { ++calls; }
    void OnEventEnd(const CMarketEvent&) override { ++calls; }
    void OnSendMessage(const CMarketEventTargets&, const std::wstring&) override { ++calls; }
    void OnSetInstrumentStatus(const CMarketEventTargets&, uint32_t, const std::wstring&) override { ++calls; }
    void OnSetAuctionInProgress(const CMarketEventTargets&, bool) override { ++calls; }
    void OnNewDay(const CMarketEventTargets&) override { ++calls; }
    void OnSetOverriddenStatus(const CMarketEventTargets&, uint32_t, const std::wstring&) override { ++calls; }
    void OnStartAuction(const CMarketEventTargets&, int32_t) override { ++calls; }
    void OnTransitionSession(int32_t, int32_t) override { ++calls; }
    void OnRevert(const CMarketEventTargets&) override { ++calls; }
    void OnPriceAction(const CMarketEventTargets&, int32_t) override { ++calls; }
};

std::vector<uint8_t> WriteMarketEvent(const CMarketEvent& event, int32_t encoding)
{
    CBlobField measure(nullptr, encoding);
    const uint32_t size = event.GetSerializedSize(measure);
    CBlobField blob(size, nullptr, encoding);
    fuzzsupport::Check(event.Write(blob) && blob.GetRemaining() == 0);
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (!blob.GetBuffer(data, length))
        return {};
    return std::vector<uint8_t>(data, data + length);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 1 << 20)
        return 0;
    static const bool registered = [] {
        RegisterMarketEventActions();
        return true;
    }();
    (void)registered;
    const int32_t encoding = 1 + data[0] % 3;
    CBlobField blob(nullptr, encoding);
    blob.AssignCopy(data + 1, static_cast<uint32_t>(size - 1), encoding);
    CMarketEvent event;
    if (!event.Read(blob))
        return 0;

    CSilentMarketEventClient client;
    event.Accept(client);
    fuzzsupport::Check(client.calls == event.GetActions().size() + 2);
    std::wstring actions;
    std::wstring message;
    DescribeActions(event, actions, message);
    (void)GetStatusName(event.GetStatus());
    try
    {
        (void)FormatDisplayTime(event);
    }
    catch (const CSystemTime::XBadConversion&)
    {
        // A time at the edge of the calendar that the local zone moves out of it.
    }

    const std::vector<uint8_t> first = WriteMarketEvent(event, encoding);
    CBlobField again(nullptr, encoding);
    again.AssignCopy(first.data(), static_cast<uint32_t>(first.size()), encoding);
    CMarketEvent reread;
    fuzzsupport::Check(reread.Read(again));
    fuzzsupport::Check(WriteMarketEvent(reread, encoding) == first);
    return 0;
}
