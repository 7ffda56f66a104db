#pragma once
// Fakes of the grid tests: a grid object of any extent and kind that keeps
// a payload in its record and records what happens to it, a trading object
// that writes a live value into its cells, the factory that makes both,
// link objects and wizard settings that write tagged bytes, and workbook
// services with the sheets of the grid layer and fake body parts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/WorkbookArchive.h"
#include "app/shell/ZentryDoc.h"
#include "grid/objects/GridDispObj.h"
#include "grid/objects/GridObjectFactory.h"
#include "grid/objects/TradingObject.h"
#include "grid/workbook/SheetLinks.h"
#include "grid/workbook/WizardSettings.h"
#include "grid/workbook/WorkbookSheets.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXGridCore.h"
#include "records/SerializationContext.h"
#include "settings/GeneralSettings.h"
#include "tests/support/FakeWorkbookServices.h"

namespace gridtest
{
using gridmodel::CGXGridCore;
using gridmodel::CGXRange;

struct ObjectJournal
{
    std::vector<std::string> events;
};

// Covers rows x cols cells; its record is the base's and a 32-bit payload.
class TestObject : public CGridDispObj
{
public:
    TestObject(ROWCOL rows, ROWCOL cols, uint32_t typeId = kPricesInterestId, ObjectJournal* journal = nullptr)
        : m_rows(rows), m_cols(cols), m_typeId(typeId), m_journal(journal)
    {
    }
    TestObject(const TestObject&) = default;

    ROWCOL GetRowCount() const override { return m_rows; }
    ROWCOL GetColCount() const override { return m_cols; }
    uint32_t GetTypeId() const override { return m_typeId; }
    std::unique_ptr<CGridDispObj> Clone() const override
    {
        if (failClone)
            return nullptr;
        return std::make_unique<TestObject>(*this);
    }
    bool Serialize(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                   const CSerializationContext& context) override
    {
        if (!CGridDispObj::Serialize(relocator, filters, archive, context))
            return false;
        if (archive.IsStoring())
            archive << payload;
        else
            archive >> payload;
        return !failRead;
    }
    void Erase() override { Note("erase"); }
    void ApplyBaseStyle(bool live) override { Note(live ? "base live" : "base"); }
    void OnPlaced() override { Note("placed"); }
    void OnRemoved() override { Note("removed"); }

    uint32_t payload = 0;
    bool failClone = false;
    bool failRead = false;

protected:
    void Note(const std::string& what)
    {
        if (m_journal)
            m_journal->events.push_back(what + " " + std::to_string(GetTop()) + "," + std::to_string(GetLeft()));
    }

private:
    ROWCOL m_rows;
    ROWCOL m_cols;
    uint32_t m_typeId;
    ObjectJournal* m_journal;
};

// A trading object whose live value is the text "live" in its cells.
class TestTradingObject : public TestObject, public ITradingObject
{
public:
    using TestObject::TestObject;
    std::unique_ptr<CGridDispObj> Clone() const override { return std::make_unique<TestTradingObject>(*this); }
    void Update() override
    {
        ++updates;
        if (GetGrid())
            for (ROWCOL row = GetTop(); row < GetTop() + GetRowCount(); ++row)
                for (ROWCOL col = GetLeft(); col < GetLeft() + GetColCount(); ++col)
                {
                    gridmodel::CGXStyle style;
                    style.SetValue(std::wstring(L"live"));
                    GetGrid()->GetParam()->GetData().StoreStyleRowCol(row, col, &style, gridmodel::modifyOverride);
                }
    }
    int updates = 0;
};

// Makes 1 x 2 test objects for the known kinds (trading ones for 110),
// null for other ids.
class TestObjectFactory : public IGridObjectFactory
{
public:
    TestObjectFactory() : m_previous(SetGridObjectFactory(this)) {}
    ~TestObjectFactory() override { SetGridObjectFactory(m_previous); }
    std::unique_ptr<CGridDispObj> CreateGridObject(uint32_t typeId, CZentryDoc*) override
    {
        if (typeId == kAggregatedInterestId)
            return std::make_unique<TestTradingObject>(1, 2, typeId);
        if (!IsGridObjectTypeId(typeId))
            return nullptr;
        return std::make_unique<TestObject>(1, 2, typeId);
    }
    std::unique_ptr<CGridDispObj> CreateGridObjectAt(gridmodel::CGXGridCore* grid, uint32_t typeId,
                                                     gridmodel::ROWCOL row, gridmodel::ROWCOL col) override
    {
        std::unique_ptr<CGridDispObj> object = CreateGridObject(typeId, nullptr);
        if (object)
        {
            object->SetGrid(grid);
            object->SetTopLeft(row, col);
        }
        return object;
    }

private:
    IGridObjectFactory* m_previous;
};

// Links stored as the tag "LinkContainer", version 1, a count and values.
class TestLinkContainer : public ILinkContainer
{
public:
    void Load(platform::Archive& archive) override
    {
        if (ReadWriteClassTag(archive, "LinkContainer", 1) != 1)
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        uint32_t count = 0;
        archive >> count;
        CheckArchiveCount(archive, uint64_t{count} * 4, 1u << 20);
        links.resize(count);
        for (uint32_t& link : links)
            archive >> link;
    }
    void Store(platform::Archive& archive) const override
    {
        ReadWriteClassTag(archive, "LinkContainer", 1);
        archive << static_cast<uint32_t>(links.size());
        for (uint32_t link : links)
            archive << link;
    }
    bool IsEmpty() const override { return links.empty(); }
    std::vector<uint32_t> links;
};

struct LinkJournal
{
    std::vector<std::wstring> topics;
    int servers = 0;
    int clients = 0;
    // The ranges the sheet's link server was told changed.
    std::vector<CGXRange> changed;
};

class TestLinkServer : public ILinkServer, public std::enable_shared_from_this<TestLinkServer>
{
public:
    explicit TestLinkServer(LinkJournal& journal) : m_journal(journal) {}
    std::shared_ptr<ILinkServer> Register(const std::wstring& topic, uint32_t, const CGridSheet*, CGXGridCore*) override
    {
        m_journal.topics.push_back(L"server " + topic);
        return shared_from_this();
    }
    void ShowGrid(const CGridSheet*, CGXGridCore*) override {}
    bool NotifyCellsChanged(const CGXRange& range) override
    {
        m_journal.changed.push_back(range);
        return true;
    }
    bool AddPendingChange(const CGXRange&) override { return true; }
    bool FlushPendingChanges() override { return true; }
    // Puts no link data.
    bool CopyRangeLinkData(const CGXRange&, void*) override { return false; }
    bool IsRangeFree(const CGXRange&) const override { return true; }

private:
    LinkJournal& m_journal;
};

class TestLinkClient : public ILinkClient
{
public:
    TestLinkClient(LinkJournal& journal, std::unique_ptr<ILinkContainer> links)
        : m_journal(journal), m_links(links ? std::move(links) : std::make_unique<TestLinkContainer>())
    {
    }
    bool Register(const std::wstring& topic) override
    {
        m_journal.topics.push_back(L"client " + topic);
        return true;
    }
    std::unique_ptr<ILinkContainer> ReleaseLinks() override
    {
        auto links = std::move(m_links);
        m_links = std::make_unique<TestLinkContainer>();
        return links;
    }
    const ILinkContainer& GetLinks() const override { return *m_links; }
    TestLinkContainer& Links() { return static_cast<TestLinkContainer&>(*m_links); }
    bool IsCellLinked(const CGXRange&) const override { return !m_links->IsEmpty(); }
    bool AnyLinkIn(const gridmodel::CGXRangeList&) const override { return !m_links->IsEmpty(); }
    bool CanPasteLinkAt(CGXRange&) const override { return true; }
    bool PasteLink() override { return true; }
    bool MoveLinks(const CGXRange&, const CGXRange&) override { return true; }
    bool ShiftLinks(const CGXRange&, bool, const GridChange& change) override { return change(); }
    bool DeleteLinks(const gridmodel::CGXRangeList&) override { return true; }
    bool SetLinkData(const CGXRange&, const std::wstring&) override { return true; }

private:
    LinkJournal& m_journal;
    std::unique_ptr<ILinkContainer> m_links;
};

class TestLinkFactory : public ISheetLinkFactory
{
public:
    TestLinkFactory() : m_previous(SetSheetLinkFactory(this)) {}
    ~TestLinkFactory() override { SetSheetLinkFactory(m_previous); }
    std::unique_ptr<ILinkContainer> CreateContainer() override { return std::make_unique<TestLinkContainer>(); }
    std::shared_ptr<ILinkServer> CreateServer(CGridSheet&, CGXGridCore&) override
    {
        ++journal.servers;
        return std::make_shared<TestLinkServer>(journal);
    }
    std::unique_ptr<ILinkClient> CreateClient(CGridSheet&, CGXGridCore&, std::unique_ptr<ILinkContainer> links) override
    {
        ++journal.clients;
        return std::make_unique<TestLinkClient>(journal, std::move(links));
    }
    LinkJournal journal;

private:
    ISheetLinkFactory* m_previous;
};

// Settings stored as the tag "PSWDefaultSettings", version 1 and a value.
class TestWizardSettings : public nsWorkbookWiz::IWizardSettings
{
public:
    void Serialize(IAccountRelocator&, platform::Archive& archive, const CSerializationContext&) override
    {
        if (ReadWriteClassTag(archive, "PSWDefaultSettings", 1) != 1)
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        if (archive.IsStoring())
            archive << value;
        else
            archive >> value;
    }
    std::unique_ptr<IWizardSettings> Clone() const override { return std::make_unique<TestWizardSettings>(*this); }
    uint32_t value = 0;
};

class TestWizardFactory : public nsWorkbookWiz::IWizardSettingsFactory
{
public:
    TestWizardFactory() : m_previous(nsWorkbookWiz::SetWizardSettingsFactory(this)) {}
    ~TestWizardFactory() override { nsWorkbookWiz::SetWizardSettingsFactory(m_previous); }
    std::unique_ptr<nsWorkbookWiz::IWizardSettings> CreateSettings() override
    {
        return std::make_unique<TestWizardSettings>();
    }

private:
    nsWorkbookWiz::IWizardSettingsFactory* m_previous;
};

// The grid layer's sheets with fake body parts and general settings of
// their own, installed while it lives.
class GridWorkbookServices : public CWorkbookSheetServices
{
public:
    GridWorkbookServices()
        : CWorkbookSheetServices(CAccountRelocationServices{}), m_previous(SetWorkbookServices(this)),
          m_previousSettings(SetSheetGeneralSettings(&settings))
    {
    }
    ~GridWorkbookServices() override
    {
        SetSheetGeneralSettings(m_previousSettings);
        SetWorkbookServices(m_previous);
    }
    std::unique_ptr<IInstrumentSourceRegistry> CreateInstrumentSourceRegistry() override
    {
        return std::make_unique<testsupport::FakeSources>();
    }
    std::unique_ptr<IInstrumentSource> CreateStandardSource() override
    {
        return std::make_unique<testsupport::FakeSource>(1);
    }
    std::unique_ptr<IInstrumentSource> CreateListScrollingSource() override
    {
        return std::make_unique<testsupport::FakeSource>(2);
    }
    std::unique_ptr<IPictureRegistry> CreatePictureRegistry() override
    {
        return std::make_unique<testsupport::FakePictures>();
    }
    std::unique_ptr<IMacroSet> CreateMacroSet(std::function<void()> markModified) override
    {
        return std::make_unique<testsupport::FakeMacros>(std::move(markModified));
    }
    std::unique_ptr<IFilterManager> CreateFilterManager() override
    {
        return std::make_unique<testsupport::FakeFilters>();
    }

    CGeneralSettings settings;

private:
    IWorkbookServices* m_previous;
    const CGeneralSettings* m_previousSettings;
};

// A grid of the size with its own parameter object.
inline std::unique_ptr<CGXGridCore> MakeGrid(gridmodel::ROWCOL rows, gridmodel::ROWCOL cols)
{
    auto grid = std::make_unique<CGXGridCore>();
    grid->SetRowCount(rows);
    grid->SetColCount(cols);
    return grid;
}

inline std::vector<uint8_t> Store(const std::function<void(platform::Archive&)>& write)
{
    platform::MemoryStream stream;
    {
        platform::Archive archive(stream, platform::Archive::Mode::store);
        write(archive);
    }
    return stream.Bytes();
}

// The cause of the archive error a read throws (none: no error).
inline platform::ArchiveError::Cause Load(const std::vector<uint8_t>& bytes,
                                          const std::function<void(platform::Archive&)>& read)
{
    platform::MemoryStream stream(bytes);
    platform::Archive archive(stream, platform::Archive::Mode::load);
    try
    {
        read(archive);
    }
    catch (const platform::ArchiveError& error)
    {
        return error.GetCause();
    }
    return platform::ArchiveError::Cause::none;
}

using Tagged = CZentryDoc::CExportedSheetSerializationContext;

// The grid layer's sheets with the test factories installed, and a document
// and relocator to write and read their records with.
struct SheetTestWorld
{
    GridWorkbookServices services;
    TestObjectFactory factory;
    TestLinkFactory links;
    TestWizardFactory wizard;
    CZentryDoc document{services};
    int alive = 0;
    testsupport::FakeRelocator relocator{alive};

    std::vector<uint8_t> Write(CBaseSheet& sheet)
    {
        return Store([&](platform::Archive& a) {
            Tagged context;
            sheet.Serialize(relocator, document, a, context);
        });
    }
    platform::ArchiveError::Cause Read(CBaseSheet& sheet, const std::vector<uint8_t>& bytes,
                                       uint32_t contextVersion = 2)
    {
        return Load(bytes, [&](platform::Archive& a) {
            Tagged context(contextVersion);
            sheet.Serialize(relocator, document, a, context);
        });
    }
};
}
