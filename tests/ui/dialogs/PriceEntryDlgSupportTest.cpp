#include "ui/dialogs/PriceEntryDlgSupport.h"

#include "tests/support/FakeWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
using testsupport::FakeWindow;

// Sections as the collapsible dialog keeps them: only section 7 exists, and a
// window joins a section once.
class FakeSections : public ICollapsibleSections
{
public:
    bool AddControlToSection(int controlId, int section, uint32_t flag) override
    {
        const auto control = controls.find(controlId);
        return control != controls.end() && AddControlToSection(control->second, section, flag);
    }
    bool AddControlToSection(platform::IWindow* window, int section, uint32_t flag) override
    {
        if (section != 7 || Find(window) != members.end())
            return false;
        members.emplace_back(window, flag);
        return true;
    }
    bool RemoveControlFromSection(int controlId, int section) override
    {
        const auto control = controls.find(controlId);
        return control != controls.end() && RemoveControlFromSection(control->second, section);
    }
    bool RemoveControlFromSection(platform::IWindow* window, int section) override
    {
        const auto member = Find(window);
        if (section != 7 || member == members.end())
            return false;
        members.erase(member);
        return true;
    }

    std::map<int, platform::IWindow*> controls;
    std::vector<std::pair<platform::IWindow*, uint32_t>> members;

private:
    std::vector<std::pair<platform::IWindow*, uint32_t>>::iterator Find(platform::IWindow* window)
    {
        return std::find_if(members.begin(), members.end(), [&](const auto& member) { return member.first == window; });
    }
};

class FakePane : public IAttributesPane
{
public:
    platform::IWindow* GetPaneWindow() const override { return window; }
    platform::IWindow* GetSaveAsDefaultsButton() const override { return saveAsDefaults; }
    void Destroy() override { window = saveAsDefaults = nullptr; }

    platform::IWindow* window = nullptr;
    platform::IWindow* saveAsDefaults = nullptr;
};

class FakeSettlementQuery : public ISettlementPriceQuery
{
public:
    bool IsEnabled() const override { return enabled; }
    void RunPending() override { calls.push_back("run pending"); }
    void RunBoth() override { calls.push_back("run both"); }
    void ScheduleFromSettlement() override { calls.push_back("schedule from settlement"); }

    bool enabled = false;
    std::vector<std::string> calls;
};

TEST(PriceEntryDlgSupport, ActivationPriceOnlyForStopAndTakeProfitOrders)
{
    for (const uint32_t state : {16u, 24u, 32u, 40u})
        EXPECT_TRUE(CPriceEntryDlgSupport::AllowsActivationPrice(state)) << state;
    for (const uint32_t state : {0u, 1u, 8u, 17u, 48u, 56u, 0x80000010u})
        EXPECT_FALSE(CPriceEntryDlgSupport::AllowsActivationPrice(state)) << state;

    struct Case
    {
        uint32_t state;
        bool empty;
        bool passed;
        const wchar_t* warning;
        bool focus;
    };
    const Case cases[] = {
        {1, true, true, nullptr, false},
        {16, true, false, L"Please select an Activation Price", true},
        {1, false, false,
         L"An activation price is permitted only if the order has a price status of Stop Order, Take Profit or "
         L"Withheld.",
         false},
        {40, false, true, nullptr, false},
    };
    for (const Case& test : cases)
    {
        const auto check = CPriceEntryDlgSupport::CheckActivationPrice(test.state, test.empty);
        EXPECT_EQ(test.passed, check.passed) << test.state;
        EXPECT_EQ(test.warning ? std::wstring(test.warning) : L"", check.warning ? std::wstring(check.warning) : L"");
        EXPECT_EQ(test.focus, check.focusActivationPrice);
    }
}

TEST(PriceEntryDlgSupport, AttributeControlsJoinAndLeaveTheSectionOnce)
{
    FakeWindow priceStates, routing, terms, firstPane, secondPane, firstDefaults;
    FakeSections sections;
    sections.controls = {{1306, &priceStates}, {1062, &routing}, {1950, &terms}};
    FakePane first, second;
    first.window = &firstPane;
    first.saveAsDefaults = &firstDefaults;
    second.window = &secondPane; // no "Save As Defaults" check box
    FakeSettlementQuery query;
    CPriceEntryDlgSupport support(sections, first, second, query);

    const std::vector<std::pair<platform::IWindow*, uint32_t>> expected = {
        {&priceStates, 0}, {&routing, 1}, {&terms, 0}, {&firstPane, 0}, {&secondPane, 0}, {&firstDefaults, 0}};
    support.AddAttributeControlsToSection();
    EXPECT_EQ(expected, sections.members);
    support.AddAttributeControlsToSection();
    EXPECT_EQ(expected, sections.members);

    support.RemoveAttributeControlsFromSection();
    EXPECT_TRUE(sections.members.empty());
    EXPECT_EQ(nullptr, first.GetPaneWindow());
    EXPECT_EQ(nullptr, second.GetPaneWindow());

    // Rebuilt panes join again; a control id without a window is skipped.
    sections.controls.erase(1062);
    first.window = &firstPane;
    support.AddAttributeControlsToSection();
    EXPECT_EQ((std::vector<std::pair<platform::IWindow*, uint32_t>>{{&priceStates, 0}, {&terms, 0}, {&firstPane, 0}}),
              sections.members);
}

TEST(PriceEntryDlgSupport, EditNotificationsDriveTheSettlementQueryWhenEnabled)
{
    FakeSections sections;
    FakePane first, second;
    FakeSettlementQuery query;
    CPriceEntryDlgSupport support(sections, first, second, query);
    support.OnKillFocusPriceEdit();
    support.OnChangeSettlementEdit();
    support.OnKillFocusSettlementEdit();
    EXPECT_TRUE(query.calls.empty());

    query.enabled = true;
    support.OnKillFocusPriceEdit();
    support.OnChangeSettlementEdit();
    support.OnKillFocusSettlementEdit();
    EXPECT_EQ((std::vector<std::string>{"run pending", "schedule from settlement", "run both"}), query.calls);
}
}
