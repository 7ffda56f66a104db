#pragma once
// The workbook services of a program without the grid layer: new workbooks
// open as empty documents in a plain multi-window frame with the program's
// menus, toolbars and status bar, and workbook files and links cannot be
// opened (the user is told so). The grid layer installs its own services in
// their place; these are installed only when none are.

#include <memory>

#include "app/shell/WorkbookServices.h"

class CPlainWorkbookServices : public IWorkbookServices
{
public:
    static constexpr const wchar_t* kCannotOpenText =
        L"The workbook \"%1%\" cannot be opened: this program has no workbook sheets.";

    std::unique_ptr<IInstrumentSourceRegistry> CreateInstrumentSourceRegistry() override { return nullptr; }
    std::unique_ptr<IInstrumentSource> CreateStandardSource() override { return nullptr; }
    std::unique_ptr<IInstrumentSource> CreateListScrollingSource() override { return nullptr; }
    std::unique_ptr<IPictureRegistry> CreatePictureRegistry() override { return nullptr; }
    std::unique_ptr<IMacroSet> CreateMacroSet(std::function<void()>) override { return nullptr; }
    std::unique_ptr<IFilterManager> CreateFilterManager() override { return nullptr; }
    std::unique_ptr<IAccountRelocator> CreateAccountRelocator(int32_t) override { return nullptr; }
    std::unique_ptr<CBaseSheet> CreateSheet(uint8_t, uint32_t, uint32_t) override { return nullptr; }
    void ExportSheet(CBaseSheet&, CZentryDoc&, CSerializationContext&, platform::Archive&) override;
    CBaseSheet* ImportSheet(CZentryDoc&, CSerializationContext&, platform::Archive&) override;
    std::unique_ptr<IZentryDocTemplate> CreateDocTemplate(const std::wstring& name, CZentryFrameContext& frameContext,
                                                          Accounts::IAccountList& accounts, CClientCore* clientCore,
                                                          int32_t flags, IMwiMarshaller& marshaller) override;
    // Every text is a link that names no local file.
    bool IsLocalFileLink(const std::wstring& text, std::wstring& path) override;
    // Its workbooks have no sheets: nothing is printed.
    int PrintWorkbook(CZentryDoc&, QPrinter&) override { return 0; }
};
