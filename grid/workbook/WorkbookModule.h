#pragma once
// The grid layer's workbook services in the program: the workbook sheets,
// and the workbook document template whose frames are workbook frames, so
// that New makes a workbook frame with one grid sheet and Open reads
// workbook files. The module extension installs them while the core module
// starts, before the document manager is made; they stay while documents
// may hold them and go with the extension.

#include <functional>
#include <memory>

#include "app/shell/ModuleExtensions.h"
#include "grid/workbook/WorkbookSheets.h"

class IDetachedWindowMaker;

// Makes each workbook's macro set, which calls markModified whenever the
// user changes a macro. The macro layer above installs it at start-up
// (empty: none installed).
using WorkbookMacroSetMaker = std::function<std::unique_ptr<IMacroSet>(std::function<void()> markModified)>;
void SetWorkbookMacroSetMaker(WorkbookMacroSetMaker maker);

class CGridWorkbookServices : public CWorkbookSheetServices
{
public:
    using CWorkbookSheetServices::CWorkbookSheetServices;

    // The workbook template; its frames are CZentryWorkbookFrame, given the
    // detached-window maker.
    std::unique_ptr<IZentryDocTemplate> CreateDocTemplate(const std::wstring& name, CZentryFrameContext& frameContext,
                                                          Accounts::IAccountList& accounts, CClientCore* clientCore,
                                                          int32_t flags, IMwiMarshaller& marshaller) override;

    // The workbook's price filters.
    std::unique_ptr<IFilterManager> CreateFilterManager() override;
    // The installed maker's macro set; std::logic_error while none is
    // installed (a document cannot exist without one).
    std::unique_ptr<IMacroSet> CreateMacroSet(std::function<void()> markModified) override;

    // Where the frames' detached windows come from (not owned; null: views
    // stay in their tabs).
    void SetDetachedWindowMaker(IDetachedWindowMaker* maker) noexcept { m_detachedWindows = maker; }

private:
    IDetachedWindowMaker* m_detachedWindows = nullptr;
};

class CWorkbookModule : public IModuleExtension
{
public:
    ~CWorkbookModule() override;
    void OnStart(CZentryModule& module, EStartPoint point) override;

    CGridWorkbookServices* GetServices() const noexcept { return m_services.get(); }

    // Enters the module extension under the workbook subsystem.
    static void Install();

private:
    void Remove() noexcept;

    std::unique_ptr<CGridWorkbookServices> m_services;
    std::unique_ptr<IDetachedWindowMaker> m_detachedWindows;
};
