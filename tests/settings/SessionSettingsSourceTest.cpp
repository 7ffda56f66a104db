// The sessions' view of the tools-options container: the general settings
// they read, and change notices forwarded to their own listeners.
#include <gtest/gtest.h>

#include "settings/SessionSettingsSource.h"
#include "tests/support/TempDir.h"

#include <string>
#include <vector>

namespace sessionsettingstest
{
class Listener : public Zentry::ServerConnection::ISessionSettingsListener
{
public:
    void OnSettingsChanged(int32_t kind) override { heard.push_back(kind); }
    std::vector<int32_t> heard;
};

TEST(SessionSettingsSource, ReadsTheGeneralSettingsAndForwardsChanges)
{
    testsupport::TempDir folder;
    CToolsOptionsManager options(folder.Path().wstring(), folder.Path().wstring());
    options.GetGeneralSettings().SetWithholdPrices(true);
    options.GetGeneralSettings().SetCalsDepth(4);
    Listener first;
    Listener second;
    {
        CSessionSettingsSource source(options);
        EXPECT_TRUE(source.GetWithholdPrices());
        EXPECT_FALSE(source.GetRemovePrices());
        EXPECT_EQ(source.GetCalsDepth(), 4);

        source.AddListener(3, first);
        source.AddListener(2, first);
        source.AddListener(3, second);
        source.AddListener(3, first); // again: now after the second
        options.NotifyListeners(3);
        options.NotifyListeners(2);
        EXPECT_EQ(first.heard, (std::vector<int32_t>{3, 2}));
        EXPECT_EQ(second.heard, std::vector<int32_t>{3});

        source.RemoveListener(3, first);
        source.RemoveListener(8, first); // never registered
        options.NotifyListeners(3);
        EXPECT_EQ(first.heard.size(), 2u);
        EXPECT_EQ(second.heard.size(), 2u);
    }
    // The source's registrations went with it.
    options.NotifyListeners(2);
    options.NotifyListeners(3);
    EXPECT_EQ(first.heard.size(), 2u);
    EXPECT_EQ(second.heard.size(), 2u);
}
}
