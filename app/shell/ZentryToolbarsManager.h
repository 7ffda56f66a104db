#pragma once
// The toolbars of a workbook frame: a rebar at the top holding five
// toolbars and the cell-style hover bar, shown, hidden and pressed by the
// frame's View commands, and the band layout kept with the frame's persisted
// details.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/shell/ZentryFrameContext.h"

class CGeneralSettings;
class CTrueColourToolbar;
class QToolBar;
class QWidget;
namespace gui
{
class CReBar;
}

class CMfcBasedZentryToolbarsManager : public CZentryToolbarsManager
{
public:
    // Bar kinds.
    static constexpr int kStandard1 = 0;
    static constexpr int kStandard2 = 1;
    static constexpr int kWithdraw = 2;
    static constexpr int kEnergy = 3;
    static constexpr int kHover = 4;
    static constexpr int kDelete = 5;

    static constexpr uint32_t kRebarId = 59396;
    static constexpr uint32_t kToolbarId = 59392;
    static constexpr uint32_t kHoverBarId = 186;
    static constexpr uint32_t kDefaultBandStyle = 0xA0;
    static constexpr uint32_t kSavedBandMask = 0xA79;

    class CMyFactory : public CFactory
    {
    public:
        std::unique_ptr<CZentryToolbarsManager> Create() override;
    };

    // The general settings default to the tools-options container's.
    explicit CMfcBasedZentryToolbarsManager(CGeneralSettings* settings = nullptr);
    CMfcBasedZentryToolbarsManager(const CMfcBasedZentryToolbarsManager&) = delete;
    CMfcBasedZentryToolbarsManager& operator=(const CMfcBasedZentryToolbarsManager&) = delete;
    ~CMfcBasedZentryToolbarsManager() override;

    bool Create(gui::CFrameWnd& frame) override;
    void Save(CPersistableDetails& details) override;
    void Load(const CPersistableDetails& details) override;
    bool IsBarVisible(int kind) const override;
    void ToggleBar(int kind) override;
    void CheckButton(int kind, unsigned command, bool pressed) override;
    int HideAllBands() override;
    bool AreAllBandsHidden() const override;
    CHoverStyleBar* GetHoverStyleBar() override { return m_hover; }

    gui::CReBar* GetReBar() const { return m_rebar; }
    // The toolbar of a kind (null for the hover bar and unknown kinds).
    QToolBar* GetToolbar(int kind) const;
    // The bar windows in band-list order.
    const std::vector<QWidget*>& GetBandList() const { return m_bandList; }

private:
    bool CreateToolbar(CTrueColourToolbar*& bar, uint32_t resourceId, bool listStyle);
    // A band of the default styles whose minimum width is the bar's own.
    bool AddDefaultBand(QWidget* bar);
    int CurrentWidth(QWidget* bar) const;
    // Shows or hides a bar with the band that holds it.
    void ShowBar(QWidget* bar, bool show);

    CGeneralSettings* m_settings;
    gui::CReBar* m_rebar = nullptr;
    CTrueColourToolbar* m_standard1 = nullptr;
    CTrueColourToolbar* m_standard2 = nullptr;
    CTrueColourToolbar* m_withdraw = nullptr;
    CTrueColourToolbar* m_energy = nullptr;
    CTrueColourToolbar* m_delete = nullptr;
    CHoverStyleBar* m_hover = nullptr;
    gui::CFrameWnd* m_frame = nullptr;
    std::vector<QWidget*> m_bandList;
};

// Gives the button of the command the hidden style; false when the bar has
// no such button.
bool HideToolbarButton(QToolBar& bar, uint32_t command);
