// A side of a mass order entry row read back from arbitrary bytes (the state,
// then the working order's legacy blob), without a session: reading never
// crashes; a side that reads writes a blob that reads back the same.
#include "Check.h"
#include "StartUp.h"

#include "settings/GeneralSettings.h"
#include "trading/ordermgmt/MassOrderEntrySides.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::RecordStartUp();
    if (size < 4 || size > 1 << 20)
        return 0;
    static const CGeneralSettings settings;
    int32_t state = 0;
    std::memcpy(&state, data, 4);
    const std::vector<uint8_t> blob(data + 4, data + size);
    CMassOrderEntrySides sides;
    if (!sides.ReadSide(kAskSide, state, blob, nullptr, settings))
    {
        fuzzsupport::Check(sides.GetSideRecord(kAskSide) == nullptr);
        return 0;
    }
    fuzzsupport::Check(blob.empty() || sides.GetSideState(kAskSide) == CMassOrderEntrySides::NotLive);
    const std::vector<uint8_t> written = sides.WriteSide(kAskSide);
    CMassOrderEntrySides again;
    fuzzsupport::Check(again.ReadSide(kAskSide, state, written, nullptr, settings));
    fuzzsupport::Check(again.WriteSide(kAskSide) == written);
    return 0;
}
