#include <gtest/gtest.h>

#include "platform/gui/DateTimeCtrl.h"
#include "tests/support/FakeDateTimeControl.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/gui/GuiTest.h"
#include "ui/edits/WindowsDTAbsoluteAdaptor.h"
#include "ui/edits/WindowsDTRelativeAdaptor.h"

namespace expiry_adaptor_test
{
SYSTEMTIME Time(int year, int month, int day, int hour, int minute, int second)
{
    return CSystemTime(static_cast<uint16_t>(year), static_cast<uint16_t>(month), 0, static_cast<uint16_t>(day),
                       static_cast<uint16_t>(hour), static_cast<uint16_t>(minute), static_cast<uint16_t>(second), 0);
}

bool Same(const std::optional<SYSTEMTIME>& a, const SYSTEMTIME& b)
{
    return a && CSystemTime(*a) == b;
}

TEST(ExpiryAdaptorTest, FactoryMakesTheKindAsked)
{
    testsupport::FakeDateTimeControl control;
    EXPECT_NE(dynamic_cast<CWindowsDTAbsoluteAdaptor*>(CreateExpiryAdaptor(control, 1).get()), nullptr);
    for (int kind : {0, 2, -1})
        EXPECT_NE(dynamic_cast<CWindowsDTRelativeAdaptor*>(CreateExpiryAdaptor(control, kind).get()), nullptr);
}

TEST(ExpiryAdaptorTest, RelativeSetUpBoundsAndClamps)
{
    testsupport::FakeDateTimeControl control;
    CWindowsDTRelativeAdaptor adaptor(control);
    const SYSTEMTIME base = Time(2024, 3, 5, 13, 45, 10);

    // Bounded, 100000 lies outside a day: refused, nothing touched.
    EXPECT_FALSE(adaptor.Setup(0, 100000, 3600, base, false));
    EXPECT_TRUE(control.format.empty());
    EXPECT_FALSE(control.time);

    ASSERT_TRUE(adaptor.Setup(0, 100000, 3600, base, true));
    EXPECT_EQ(control.format, L"HH:mm:ss");
    EXPECT_EQ(adaptor.GetLowerBound(), 1u);
    EXPECT_EQ(adaptor.GetUpperBound(), 86399u);
    EXPECT_TRUE(Same(control.minimum, Time(2024, 3, 5, 0, 0, 1)));
    EXPECT_TRUE(Same(control.maximum, Time(2024, 3, 5, 23, 59, 59)));
    EXPECT_TRUE(Same(control.time, Time(2024, 3, 5, 1, 0, 0)));
    EXPECT_TRUE(adaptor.SetDuration(90000));
    EXPECT_TRUE(Same(control.time, Time(2024, 3, 5, 23, 59, 59)));

    // The shown clock time reads back as seconds after midnight.
    control.time = Time(2024, 3, 5, 1, 30, 0);
    EXPECT_EQ(adaptor.GetDuration(), 5400u);
    control.time = Time(2024, 3, 4, 23, 0, 0);
    EXPECT_EQ(adaptor.GetDuration(), 0u);

    // A minimum beyond a day would put the lowest duration above the highest.
    EXPECT_FALSE(adaptor.Setup(90000, 100000, 90000, base, true));
    EXPECT_EQ(adaptor.GetLowerBound(), 1u);
    EXPECT_FALSE(adaptor.Setup(600, 60, 60, base, true));

    // Bounded: durations outside the bounds are refused.
    ASSERT_TRUE(adaptor.Setup(60, 3600, 600, base, false));
    EXPECT_FALSE(adaptor.SetDuration(30));
    EXPECT_TRUE(Same(control.time, Time(2024, 3, 5, 0, 10, 0)));
    EXPECT_TRUE(adaptor.SetDuration(3600));
    EXPECT_TRUE(adaptor.IsValidDuration(86399));
    EXPECT_FALSE(adaptor.IsValidDuration(86400));
    EXPECT_FALSE(adaptor.IsValidDuration(0));
}

TEST(ExpiryAdaptorTest, AbsoluteShowsTheEndInLocalTime)
{
    testsupport::ScopedTimeZone zone("CET-1"); // an hour east of UTC all year
    testsupport::FakeDateTimeControl control;
    CWindowsDTAbsoluteAdaptor adaptor(control);
    const SYSTEMTIME base = Time(2024, 3, 5, 12, 0, 0);

    EXPECT_FALSE(adaptor.Setup(1, 4233599, 0, base, false));        // initial below the minimum
    EXPECT_FALSE(adaptor.Setup(1, 4233600, 3600, base, false));     // beyond 49 days
    EXPECT_FALSE(adaptor.Setup(7200, 3600, 3600, base, true));      // crossing
    EXPECT_TRUE(control.format.empty());

    ASSERT_TRUE(adaptor.Setup(1, 4233599, 3600, base, false));
    EXPECT_EQ(control.format, L"dd/MM/yyyy HH:mm:ss");
    EXPECT_TRUE(Same(control.time, Time(2024, 3, 5, 14, 0, 0)));
    EXPECT_FALSE(control.minimum);
    // 4233599 seconds after 12:00 UTC is 11:59:59 UTC 49 days on.
    EXPECT_TRUE(Same(control.maximum, Time(2024, 4, 23, 12, 59, 59)));
    EXPECT_TRUE(adaptor.GetBase() == Time(2024, 3, 5, 13, 0, 0));
    EXPECT_TRUE(adaptor.SetDuration(5));
    EXPECT_EQ(adaptor.GetDuration(), 0u);
    EXPECT_TRUE(adaptor.IsValidDuration(4233599));
    EXPECT_FALSE(adaptor.IsValidDuration(4233600));
}

TEST(ExpiryAdaptorTest, PickerShowsThePartsFormats)
{
    testsupport::EnsureGuiApplication();
    testsupport::ScopedTimeZone zone("CET-1");
    gui::CDateTimeCtrl clock(nullptr, true);
    auto relative = CreateExpiryAdaptor(clock, 0);
    ASSERT_TRUE(relative->Setup(0, 100000, 5400, Time(2024, 3, 5, 9, 0, 0), true));
    EXPECT_EQ(clock.text(), QStringLiteral("01:30:00"));
    EXPECT_EQ(relative->GetDuration(), 5400u);
    EXPECT_TRUE(relative->SetDuration(90000));
    EXPECT_EQ(clock.text(), QStringLiteral("23:59:59"));

    gui::CDateTimeCtrl moment;
    auto absolute = CreateExpiryAdaptor(moment, 1);
    ASSERT_TRUE(absolute->Setup(1, 4233599, 3600, Time(2024, 3, 5, 12, 0, 0), true));
    EXPECT_EQ(moment.text(), QStringLiteral("05/03/2024 14:00:00"));
    EXPECT_FALSE(testsupport::GrabToPng(moment, "expiry_picker").empty());

    gui::CDateTimeCtrl date;
    date.SetFormat(L"dd-MMM-yyyy");
    ASSERT_TRUE(date.SetTime(Time(2009, 3, 5, 14, 3, 7)));
    EXPECT_EQ(date.text(), QStringLiteral("05-Mar-2009"));
    EXPECT_EQ(gui::ToQtDateTimeFormat(L"h:mm tt 'at' d"), QStringLiteral("h:mm AP 'at' d"));
}
}
