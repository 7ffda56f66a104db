#pragma once
// A window for persistence tests: a placement that is set and read back, the
// screens and desktop it is given, visibility, an owner, and a record of
// hides, restores, repaints and close requests.

#include <string>
#include <vector>

#include "platform/windowing/WindowAccess.h"

namespace testsupport
{
class FakeWindowAccess : public platform::IWindowAccess
{
public:
    bool GetWindowPlacement(platform::WINDOWPLACEMENT& out) const override
    {
        out = placement;
        return true;
    }
    bool SetWindowPlacement(const platform::WINDOWPLACEMENT& in) override
    {
        placement = in;
        ++placementsApplied;
        return true;
    }
    bool GetScreenName(std::wstring& name) const override
    {
        if (screenName.empty())
            return false;
        name = screenName;
        return true;
    }
    std::vector<platform::ScreenInfo> GetScreens() const override { return screens; }
    platform::Rect GetDesktopRect() const override { return desktop; }
    bool IsWindowVisible() const override { return visible; }
    platform::IWindowAccess* GetOwner() const override { return owner; }
    void Hide() override
    {
        visible = false;
        ++hides;
    }
    void Restore() override
    {
        visible = true;
        ++restores;
    }
    void InvalidateAll() override { ++repaints; }
    void PostClose() override { ++closeRequests; }

    platform::WINDOWPLACEMENT placement;
    std::wstring screenName;
    std::vector<platform::ScreenInfo> screens;
    platform::Rect desktop{0, 0, 1920, 1080};
    bool visible = true;
    platform::IWindowAccess* owner = nullptr;
    int placementsApplied = 0;
    int hides = 0;
    int restores = 0;
    int repaints = 0;
    int closeRequests = 0;
};
}
