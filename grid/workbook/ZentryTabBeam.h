#pragma once
// The strip of sheet tabs along the bottom of a workbook frame's tab window:
// the grid kit's tab beam that draws no tabs while the workbook has a single
// sheet, makes the tab under a right click current and then shows a menu of
// all sheets with the commands reorder, rename and detach. The frame carries
// the commands out; the beam finds it as the nearest frame window above it.

#include <cstdint>

#include "platform/gui/GXTabBeam.h"
#include "platform/windowing/Menu.h"

namespace gui
{
class CFrameWnd;
}
class IWorkbookTabFrame;

class CZentryTabBeam : public gui::CGXTabBeam
{
public:
    // A tab chosen in the menu: the first command plus the tab's index.
    static constexpr uint32_t kFirstTabCommand = 42798;
    static constexpr uint32_t kLastTabCommand = 42898;
    static constexpr uint32_t kReorderCommand = 33052;
    static constexpr uint32_t kRenameCommand = 33186;
    static constexpr uint32_t kDetachCommand = 321;
    static constexpr const wchar_t* kReorderText = L"Reorder...";
    static constexpr const wchar_t* kRenameText = L"Rename...";
    static constexpr const wchar_t* kDetachText = L"Detach tab";

    explicit CZentryTabBeam(QWidget* parent = nullptr);

    // At a screen point inside the beam, with more than one tab: the sheet
    // menu is shown there and the chosen command run. False when no menu
    // was shown.
    bool OnContextMenu(const QPoint& screenPoint);
    // The sheet menu: one entry per tab (the current one checked), a
    // separator, "Reorder...", "Rename..." while the frame allows it, and
    // "Detach tab".
    platform::Menu BuildContextMenu() const;
    // A command of the sheet menu; false for another command.
    bool OnBeamCommand(uint32_t id);

    // The first framework frame window up the parent chain, or null.
    gui::CFrameWnd* GetNearestFrame() const;
    // That frame as a workbook frame, or null.
    IWorkbookTabFrame* GetWorkbookFrame() const;

protected:
    void DrawTab(QPainter& painter, int index, const QRect& rect, bool current) override;
    void DrawTabLabel(QPainter& painter, int index, const QRect& rect, bool current) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
