#pragma once
// A window with fixed metrics for code that works through platform::IWindow:
// every character of its font is charWidth pixels wide and lineHeight high,
// dialog units map by the given base units, and every move, repaint and
// visibility change is recorded.

#include "platform/windowing/Window.h"

#include <optional>
#include <string>
#include <vector>

namespace testsupport
{
class FakeWindow : public platform::IWindow
{
public:
    struct Move
    {
        int x, y, width, height;
        // SetWindowPos flags; MoveWindow records its repaint flag as -1 or 0.
        long flags;
        bool operator==(const Move&) const = default;
    };

    FakeWindow() = default;
    FakeWindow(int width, int height) : rect{0, 0, width, height} {}

    bool GetWindowRect(platform::Rect& out) const override
    {
        if (failRect)
            return false;
        out = rect;
        return true;
    }
    bool GetClientRect(platform::Rect& out) const override
    {
        out = {0, 0, rect.Width() - frame.Width(), rect.Height() - frame.Height()};
        return true;
    }
    bool MoveWindow(int x, int y, int width, int height, bool repaint) override
    {
        moves.push_back({x, y, width, height, repaint ? -1 : 0});
        rect = {x, y, x + width, y + height};
        return true;
    }
    bool SetWindowPos(int x, int y, int width, int height, unsigned flags) override
    {
        moves.push_back({x, y, width, height, static_cast<long>(flags)});
        rect = {x, y, x + width, y + height};
        return true;
    }
    bool RedrawWindow(unsigned flags) override
    {
        redraws.push_back(flags);
        return true;
    }
    bool ShowWindow(bool show) override
    {
        visible = show;
        return true;
    }
    bool EnableWindow(bool enable) override
    {
        enabled = enable;
        return true;
    }
    std::wstring GetWindowText() const override { return text; }
    bool GetTextExtent(const std::wstring& measured, platform::Size& size) const override
    {
        size = {charWidth * static_cast<int>(measured.size()), lineHeight};
        return true;
    }
    bool MapDialogRect(platform::Rect& units) const override
    {
        units = {platform::MulDiv(units.left, baseUnits.cx, 4), platform::MulDiv(units.top, baseUnits.cy, 8),
                 platform::MulDiv(units.right, baseUnits.cx, 4), platform::MulDiv(units.bottom, baseUnits.cy, 8)};
        return true;
    }
    platform::IWindow* GetParent() const override { return parent; }
    bool GetDroppedControlRect(platform::Rect& out) const override
    {
        if (!droppedHeight)
            return false;
        out = {rect.left, rect.top, rect.right, rect.top + *droppedHeight};
        return true;
    }
    void PlaceBehindSiblings() override { behindSiblings = true; }
    uint32_t GetStyle() const override { return style; }
    bool HasMenu() const override { return hasMenu; }
    bool AdjustWindowRect(platform::Rect& client, bool withMenu) const override
    {
        client.left += frame.left;
        client.top += frame.top - (withMenu ? menuBarHeight : 0);
        client.right += frame.right;
        client.bottom += frame.bottom;
        return true;
    }
    bool GetMenuBarHeight(int& height) const override
    {
        height = menuBarHeight;
        return hasMenu;
    }

    platform::Rect rect;
    std::wstring text;
    int charWidth = 5;
    int lineHeight = 13;
    platform::Size baseUnits{6, 13};
    platform::IWindow* parent = nullptr;
    std::optional<int> droppedHeight;
    bool failRect = false;
    uint32_t style = 0;
    bool hasMenu = false;
    // The frame around the client area: borders of 4 and a caption of 23.
    platform::Rect frame{-4, -23, 4, 4};
    int menuBarHeight = 19;

    std::vector<Move> moves;
    std::vector<unsigned> redraws;
    bool behindSiblings = false;
    bool visible = true;
    bool enabled = true;
};
}
