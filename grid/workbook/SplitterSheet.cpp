#include "grid/workbook/SplitterSheet.h"

#include <cstdint>

#include "app/shell/WorkbookArchive.h"
#include "grid/workbook/GridSheet.h"
#include "platform/framework/Archive.h"

CSplitterSheet::CSplitterSheet(uint32_t linkFlags) : CBaseSheet(UntitledTag{}), m_linkFlags(linkFlags) {}

CSplitterSheet::CSplitterSheet(uint32_t linkFlags, uint32_t id) : CBaseSheet(id), m_linkFlags(linkFlags) {}

CSplitterSheet::~CSplitterSheet() = default;

void CSplitterSheet::Serialize(IAccountRelocator& relocator, CZentryDoc& document, platform::Archive& archive,
                               CSerializationContext& context)
{
    const uint32_t version = ReadWriteClassTag(archive, kClassTag, kVersion);
    if (archive.IsLoading() && version != kVersion)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    SerializeBasePart(archive, context);

    if (archive.IsStoring())
    {
        archive << static_cast<uint32_t>(m_children.size());
        for (const std::unique_ptr<CGridSheet>& child : m_children)
            child->Serialize(relocator, document, archive, context);
        archive << static_cast<uint8_t>(m_settings ? 1 : 0);
        if (m_settings)
            m_settings->Serialize(relocator, archive, context);
        return;
    }

    m_children.clear();
    m_settings.reset();
    uint32_t count = 0;
    archive >> count;
    // Every child record takes bytes: the count cannot exceed what remains;
    // nor can it exceed the panes a sheet shows.
    if (count > kMostPanes)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    CheckArchiveCount(archive, count, UINT32_MAX);
    for (uint32_t i = 0; i < count; ++i)
    {
        m_children.push_back(std::make_unique<CGridSheet>(m_linkFlags));
        m_children.back()->Serialize(relocator, document, archive, context);
    }
    uint8_t hasSettings = 0;
    archive >> hasSettings;
    if (hasSettings == 0)
        return;
    nsWorkbookWiz::IWizardSettingsFactory* wizard = nsWorkbookWiz::GetWizardSettingsFactory();
    std::unique_ptr<nsWorkbookWiz::IWizardSettings> settings = wizard ? wizard->CreateSettings() : nullptr;
    if (!settings)
        ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
    m_settings = std::move(settings);
    m_settings->Serialize(relocator, archive, context);
}

CBaseSheet* CSplitterSheet::FindByName(const std::wstring& name)
{
    return FindInSheet([&name](CBaseSheet& sheet) { return sheet.GetName() == name; },
                       [&name](CGridSheet& child) { return child.FindByName(name); });
}

CBaseSheet* CSplitterSheet::FindById(uint32_t id)
{
    return FindInSheet([id](CBaseSheet& sheet) { return sheet.GetId() == id; },
                       [id](CGridSheet& child) { return child.FindById(id); });
}

void CSplitterSheet::OnNameChanged()
{
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->SetName(GetName() + L"." + std::to_wstring(i));
}

bool CSplitterSheet::SetDocumentPath(const std::wstring& path)
{
    bool any = false;
    for (const std::unique_ptr<CGridSheet>& child : m_children)
        any = child->SetDocumentPath(path) || any;
    return any;
}

void CSplitterSheet::GetPanes(std::vector<CGridSheet*>& panes) const
{
    panes.clear();
    for (const std::unique_ptr<CGridSheet>& child : m_children)
        panes.push_back(child.get());
}

void CSplitterSheet::SetPaneCount(size_t count)
{
    m_children.clear();
    m_settings.reset();
    for (size_t i = 0; i < count; ++i)
        m_children.push_back(std::make_unique<CGridSheet>(m_linkFlags));
}

void CSplitterSheet::SetPriceSheetSettings(const nsWorkbookWiz::IWizardSettings& settings)
{
    m_settings = settings.Clone();
}
