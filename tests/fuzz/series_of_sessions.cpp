// Reads untrusted bytes as one series of trading sessions (the first byte
// picks the string encoding). A series that reads is written again and must
// read back equal; the session active at a few times is looked up in it and
// in the lookup's following periods, and its container hands out ids.
#include "Check.h"

#include "packages/ActiveSessionFinder.h"
#include "packages/SOSContainer.h"
#include "platform/time/WinTime.h"
#include "records/BlobField.h"

#include <cstdint>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Lookups search the excluded dates in order and look only so far
    // ahead, so a series of tens of thousands of excluded dates is looked up
    // as quickly as one of a few.
    if (size < 2 || size > 1 << 20)
        return 0;
    const int32_t encoding = 1 + data[0] % 3;
    CBlobField blob(nullptr, encoding);
    blob.AssignCopy(data + 1, static_cast<uint32_t>(size - 1), encoding);
    nsTradingSessions::CSeriesOfSessions series;
    if (!series.Deserialise(blob))
        return 0;

    for (const SYSTEMTIME& at : {SYSTEMTIME{2024, 1, 1, 8, 7, 59, 59, 800}, SYSTEMTIME{2024, 1, 6, 13, 23, 30, 0, 0},
                                 SYSTEMTIME{1601, 1, 1, 1, 0, 0, 0, 0}, SYSTEMTIME{30827, 12, 0, 31, 23, 0, 0, 0}})
    {
        FILETIME time;
        if (!platform::SystemTimeToFileTime(at, time))
            continue;
        nsTradingSessions::CActiveSessionFinder finder(series, platform::FileTimeToValue(time), 250);
        for (int step = 0; step < 3; ++step)
        {
            (void)finder.GetCurrent();
            (void)finder.GetCurrentEnd();
            (void)finder.IsFollowedWithoutGap();
            (void)finder.GetFollowing();
            finder.MoveNext();
        }
    }
    nsTradingSessions::CSOSContainer container({series});
    try
    {
        (void)container.NextSessionId(series);
        (void)container.AddNewSeries(series);
    }
    catch (const std::exception&)
    {
    }

    CBlobField measure(nullptr, encoding);
    CBlobField copy(series.GetSerialisedSize(measure), nullptr, encoding);
    fuzzsupport::Check(series.Serialise(copy) && copy.GetRemaining() == 0);
    copy.SeekToBegin();
    nsTradingSessions::CSeriesOfSessions again;
    fuzzsupport::Check(again.Deserialise(copy));
    fuzzsupport::Check(again == series);
    return 0;
}
