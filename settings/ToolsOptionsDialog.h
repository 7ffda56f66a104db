#pragma once
// The options sheet: a modal tabbed sheet captioned "Options" in which the
// user edits every tools-options settings object, page by page. The
// tools-options container makes it, runs it and asks it, kind by kind, to
// apply what changed. The general page edits three separately announced
// groups; the sheet reaches them through three small facades.
//
// While OCO-prices requests to the servers run, the sheet stays open and
// disabled, even after OK or Cancel, until the last one has ended. A failed
// request posts the failure message; the first of a batch shows one box and
// drops the others already waiting.

#include <atomic>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/gui/PropertySheet.h"
#include "settings/AsyncUserSettings.h"
#include "settings/ToolsOptionsManager.h"

class COptionPropertyPage;
namespace Zentry::Sounds
{
class CSoundOptionPropertyPage;
}
class CGeneralOptionPropertyPage;
class CConnectionsPropertyPage;
class CAppearancePropertyPage;
class CPriceColourPropertyPage;
namespace gui
{
class CDocManager;
}
namespace platform
{
class CRecentFileList;
}

// What the pages take from the application (neither is owned; either may be
// null): the recent files offered as default workbooks, and the document
// manager whose file type the workbook browser offers.
struct CToolsOptionsEnvironment
{
    const platform::CRecentFileList* recentFiles = nullptr;
    const gui::CDocManager* docManager = nullptr;
};

class CToolsOptionsDialog : public gui::CPropertySheet,
                            public CToolsOptionsManager::IOptionsDialog,
                            public IUserSettingsRequestWindow
{
public:
    static constexpr const wchar_t* kCaption = L"Options";
    static constexpr uint32_t kChatPageTemplate = 150;
    static constexpr uint32_t kDealConfirmPageTemplate = 142;

    using CEnvironment = CToolsOptionsEnvironment;
    // The chat and deal confirmation pages come with the layers that own
    // them: each page's maker is installed by its layer under the page's
    // settings kind (none: an empty page of the template).
    using PageFactory = std::function<std::unique_ptr<COptionPropertyPage>(CToolsOptionsManager&)>;
    static void SetPageFactory(int32_t kind, PageFactory factory);

    // A view of one group of the general page for the container's apply.
    class DialogFacade
    {
    public:
        explicit DialogFacade(CGeneralOptionPropertyPage& page) noexcept : m_page(page) {}
        virtual ~DialogFacade() = default;
        virtual bool IsModified() const = 0;
        virtual void Apply() = 0;

    protected:
        CGeneralOptionPropertyPage& m_page;
    };
    class CGeneralOptionsFacade;
    class CCalsOptionsFacade;
    class COCOPricesFacade;

    // Countdown-only: the sheet holds the countdown page alone.
    CToolsOptionsDialog(CToolsOptionsManager& options, QWidget* parent, bool countdownOnly,
                        const CEnvironment& environment = {});
    ~CToolsOptionsDialog() override;

    // The page's position in the sheet; 0 for a page the sheet lacks.
    int GetPageIndex(int32_t pageId) const;

    // The container's side.
    bool ApplyPageIfModified(int32_t kind) override;
    void SelectPage(int32_t kind) override;
    void SetFocus() override;
    void RunModal(int32_t startKind) override;

    // Counts a request in (true) or out; the sheet is enabled exactly while
    // none runs, and a pending OK or Cancel ends it when the last one ends.
    void HoldWindow(bool hold);
    int32_t GetRequestCount() const noexcept { return m_requests.load(); }

    // The requests' side.
    void BeginRequest() override { HoldWindow(true); }
    void EndRequest() override { HoldWindow(false); }
    void PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    CGeneralOptionPropertyPage& GetGeneralPage() noexcept { return *m_general; }
    CConnectionsPropertyPage& GetConnectionsPage() noexcept { return *m_connections; }
    CAppearancePropertyPage& GetAppearancePage() noexcept { return *m_appearance; }
    CPriceColourPropertyPage& GetPriceColourPage() noexcept { return *m_priceColour; }
    Zentry::Sounds::CSoundOptionPropertyPage& GetSoundsPage() noexcept { return *m_sounds; }

protected:
    bool OnInitDialog() override;
    bool ContinueModal() override { return m_requests.load() > 0; }
    bool event(QEvent* event) override;

private:
    void AddOptionPage(int32_t pageId, COptionPropertyPage* page);
    void OnOcoFailed(bool enabled);
    // The page that applies a kind by its own test and commit, or null.
    COptionPropertyPage* PageOfKind(int32_t kind) const;

    CToolsOptionsManager& m_options;
    std::unique_ptr<CGeneralOptionPropertyPage> m_general;
    std::unique_ptr<CConnectionsPropertyPage> m_connections;
    std::unique_ptr<CPriceColourPropertyPage> m_priceColour;
    std::unique_ptr<CAppearancePropertyPage> m_appearance;
    std::unique_ptr<COptionPropertyPage> m_chat;
    std::unique_ptr<COptionPropertyPage> m_dealConfirm;
    std::unique_ptr<Zentry::Sounds::CSoundOptionPropertyPage> m_sounds;
    std::unique_ptr<COptionPropertyPage> m_countdown;
    std::map<int32_t, int> m_pageMap;
    int m_pagesAdded = 0;
    int32_t m_startKind = 0;
    std::atomic<int32_t> m_requests{0};
};

// Makes the container show this sheet from now on.
void InstallToolsOptionsDialog(CToolsOptionsManager& options, const CToolsOptionsDialog::CEnvironment& environment);
