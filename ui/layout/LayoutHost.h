#pragma once
// Ties a layout tree to one window: measures the tree, derives the smallest
// and largest window sizes from it, and places the tree in the window's
// client area whenever the window is sized.

#include "ui/layout/LayoutObject.h"

#include <cstdint>

namespace Layout
{
class CLayoutHost
{
public:
    // Spacing 4, reposition mode DeferErase, base units of the system font.
    CLayoutHost() = default;

    // Takes the root; with a window, takes the base units of its font; a root
    // is measured at once and the size limits follow from it.
    void SetLayout(const CObjectPtr& root, platform::IWindow* window = nullptr);
    CObjectPtr GetLayout() const { return m_root; }
    // Replaces the whole context; with a root, measures again.
    void SetContext(const CLayoutContext& context);
    const CLayoutContext& GetContext() const { return m_context; }
    void Remeasure();
    // The least client size the owner allows.
    void SetMinimumSize(uint32_t width, uint32_t height);
    // With a window and a root, derives the size limits again.
    void Refresh();

    // The tracking limits the window reports when it is sized.
    void GetMinMaxInfo(platform::MinMaxInfo& info) const;

    // Places the root; in reposition mode RedrawAfterPlace the window and the
    // whole tree are then redrawn at once.
    void PlaceAt(int x, int y, uint32_t width, uint32_t height);
    void PlaceSize(uint32_t width, uint32_t height) { PlaceAt(0, 0, width, height); }
    // Places the root in the window's client area.
    void PlaceInClient();
    void Redraw(unsigned flags);

    uint32_t GetMinimumWindowWidth() const { return m_minimumWindowWidth; }
    uint32_t GetMinimumWindowHeight() const { return m_minimumWindowHeight; }
    uint32_t GetMaximumWindowWidth() const { return m_maximumWindowWidth; }
    uint32_t GetMaximumWindowHeight() const { return m_maximumWindowHeight; }

private:
    void UpdateSizeLimits();
    // Brings a window sized outside its limits back within them.
    void EnforceSize();

    CLayoutContext m_context;
    CObjectPtr m_root;
    platform::IWindow* m_window = nullptr;
    uint32_t m_minimumClientWidth = 0;
    uint32_t m_minimumClientHeight = 0;
    uint32_t m_minimumWindowWidth = 0;
    uint32_t m_minimumWindowHeight = 0;
    uint32_t m_maximumWindowWidth = 0;
    uint32_t m_maximumWindowHeight = 0;
    // The menu bar may wrap onto more lines while the window is dragged.
    bool m_menuWrap = false;
};
}
