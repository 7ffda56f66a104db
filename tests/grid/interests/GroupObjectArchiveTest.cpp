// The group object's workbook record against hand-written bytes, its
// versions from 100 to 108 and the untagged legacy ones, the bounds of what
// a workbook may ask for, object numbers, and the per-user settings in a
// frame's persisted details.

#include "tests/grid/interests/ArchiveBytes.h"
#include "tests/grid/interests/FilterTesting.h"
#include "tests/grid/interests/GroupObjectTesting.h"

#include "app/shell/WorkbookArchive.h"
#include "platform/framework/Archive.h"
#include "platform/gui/GXGridView.h"
#include "records/SerializationContext.h"
#include "settings/FileReader.h"
#include "settings/FramePersister.h"
#include "settings/PersistableDataManager.h"
#include "settings/PersistableDetails.h"

#include <QWidget>

namespace
{
using namespace grouptest;
using gridtest::ArchiveBytes;
using CGroupTagged = CFixedRangeSerializationContext<1, 1, 0>;
using CGroupUntagged = CFixedRangeSerializationContext<0, 0, 0>;

// The GUID of the fixture's group as 16 bytes.
ArchiveBytes& Guid(ArchiveBytes& bytes)
{
    bytes.U32(kGroupGuidWord);
    for (int i = 0; i < 12; ++i)
        bytes.Byte(0);
    return bytes;
}

// The base records of an object at (1, 1) showing field 1 on either side.
ArchiveBytes TaggedStart(uint32_t version)
{
    ArchiveBytes bytes;
    bytes.Tag("CInstrumentGroupInterest", version).Tag("CBaseInterest", 102).Tag("CGridDispObj", 2).U32(1).U32(1);
    bytes.U32(106).Byte(0).Tag("CBidAskFieldsList", 1).U32(1).I32(1).I32(3);
    return bytes;
}

ArchiveBytes& EmptyGroupFilter(ArchiveBytes& bytes)
{
    return bytes.Tag("GroupFilter", 1).U32(0).U32(0);
}

class GroupObjectArchiveTest : public GroupObjectFixture
{
protected:
    GroupObjectArchiveTest() { m_numberBefore = CInstrumentGroupInterest::GetNextObjectNumber(); }
    ~GroupObjectArchiveTest() override { CInstrumentGroupInterest::SetNextObjectNumber(m_numberBefore); }

    std::vector<uint8_t> Store(CInstrumentGroupInterest& object)
    {
        platform::MemoryStream stream;
        platform::Archive archive(stream, platform::Archive::Mode::store);
        EXPECT_TRUE(object.Serialize(m_relocator, nullptr, archive, CGroupTagged()));
        return stream.Bytes();
    }

    // A new object of the factory's form read from the bytes.
    std::unique_ptr<CInstrumentGroupInterest> Read(const std::vector<uint8_t>& bytes, bool tagged = true)
    {
        auto object = std::make_unique<CInstrumentGroupInterest>(&m_context);
        platform::MemoryStream stream(bytes);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        if (tagged)
            object->Serialize(m_relocator, nullptr, archive, CGroupTagged(1));
        else
            object->Serialize(m_relocator, nullptr, archive, CGroupUntagged(0));
        EXPECT_EQ(stream.Remaining(), 0u);
        return object;
    }

    filtertest::MappingRelocator m_relocator;
    int32_t m_numberBefore = 0;
};
}

TEST_F(GroupObjectArchiveTest, TheRecordMatchesHandWrittenBytes)
{
    CBidAskFieldsList fields;
    fields.AddField(1, CBidAskFieldsList::SideEither);
    CInstrumentGroupInterest object(&m_context, &m_grid, 1, 1, kConnector, fields, nullptr, GroupGuid(), kGroupId, 3,
                                    2, 1, true, false, true, true, 3);
    CInstrumentGroupInterest::SetNextObjectNumber(40);
    ArchiveBytes expected = TaggedStart(108);
    expected.I32(3).I32(2).I32(1).I32(kConnector);
    Guid(expected).I32(0).I32(40).I32(1).I32(0);
    EmptyGroupFilter(expected).I32(1);
    EXPECT_EQ(Store(object), expected.bytes);
    EXPECT_EQ(object.GetObjectNumber(), 40);
    EXPECT_EQ(CInstrumentGroupInterest::GetNextObjectNumber(), 41);
    // A numbered object keeps its number.
    EXPECT_EQ(Store(object), expected.bytes);

    const auto read = Read(expected.bytes);
    EXPECT_EQ(read->GetVisibleLines(), 3);
    EXPECT_EQ(read->GetMarketDepth(), 2);
    EXPECT_EQ(read->GetDisplayState(), 1);
    EXPECT_EQ(read->GetAccountId(), kConnector);
    EXPECT_EQ(read->GetGroupId(), kGroupId); // from the session's group
    EXPECT_EQ(read->GetPriceFormatId(), 3);
    EXPECT_TRUE(read->GetAllowAllInstruments());
    EXPECT_FALSE(read->GetIncludeFlag());
    EXPECT_TRUE(read->GetShowTotalsRow());
    EXPECT_EQ(read->GetObjectNumber(), 40);
    EXPECT_TRUE(read->UsesDefaultFilter());
}

TEST_F(GroupObjectArchiveTest, EveryVersionReadsItsOwnFields)
{
    // The legacy list of versions 101 to 103 names instrument 11 alone: the
    // default filter shows it and hides the group's others.
    std::vector<uint8_t> listed;
    {
        platform::MemoryStream stream;
        platform::Archive archive(stream, platform::Archive::Mode::store);
        CInstLocator eleven(11, 0, 0, 0, 0);
        ASSERT_TRUE(SerializeInstLocator(archive, eleven, CGroupTagged()));
        listed = stream.Bytes();
    }
    CInstrumentGroupInterest::SetNextObjectNumber(0);
    for (uint32_t version = 100; version <= 108; ++version)
    {
        SCOPED_TRACE(version);
        ArchiveBytes bytes = TaggedStart(version);
        bytes.I32(4).I32(1).I32(2);
        if (version <= 101)
            bytes.I32(77); // dropped
        bytes.I32(kConnector);
        Guid(bytes).I32(0);
        if (version > 100)
        {
            bytes.I32(static_cast<int32_t>(version));
            if (version < 104)
                bytes.I32(1).U32(1).Append(listed);
            bytes.I32(1);
            if (version > 106)
                bytes.I32(0);
        }
        if (version > 103)
            EmptyGroupFilter(bytes);
        if (version > 107)
            bytes.I32(1);
        const auto read = Read(bytes.bytes);
        EXPECT_EQ(read->GetVisibleLines(), 4);
        EXPECT_EQ(read->GetDisplayState(), 2);
        EXPECT_EQ(read->GetObjectNumber(), version > 100 ? static_cast<int32_t>(version) : -1);
        EXPECT_EQ(read->GetAllowAllInstruments(), version > 100);
        EXPECT_EQ(read->GetIncludeFlag(), version <= 106);
        EXPECT_EQ(read->GetShowTotalsRow(), version > 107);
        std::vector<CInstLocator> shown;
        read->CollectGroupInstruments(Session(), shown, true);
        EXPECT_EQ(shown.size(), version > 100 && version < 104 ? 1u : 2u);
    }
    // Numbers read move the counter past the highest.
    EXPECT_EQ(CInstrumentGroupInterest::GetNextObjectNumber(), 108 + 1);
    CInstrumentGroupInterest fresh(&m_context, &m_grid, 1, 1);
    Store(fresh);
    EXPECT_EQ(fresh.GetObjectNumber(), 109);
    // A copy is numbered anew when written.
    auto copy = fresh.Clone();
    auto& copied = dynamic_cast<CInstrumentGroupInterest&>(*copy);
    Store(copied);
    EXPECT_EQ(copied.GetObjectNumber(), 110);

    // A number just below the largest takes the counter to its end: a new
    // object then stays unnumbered rather than share a number or overflow.
    ArchiveBytes last = TaggedStart(108);
    last.I32(4).I32(1).I32(2).I32(kConnector);
    Guid(last).I32(0).I32(INT32_MAX - 1).I32(1).I32(0);
    EmptyGroupFilter(last).I32(0);
    EXPECT_EQ(Read(last.bytes)->GetObjectNumber(), INT32_MAX - 1);
    CInstrumentGroupInterest unnumbered(&m_context, &m_grid, 1, 1);
    Store(unnumbered);
    EXPECT_EQ(unnumbered.GetObjectNumber(), -1);
    EXPECT_EQ(CInstrumentGroupInterest::GetNextObjectNumber(), INT32_MAX);
}

TEST_F(GroupObjectArchiveTest, UntaggedRecordsCarryALegacyVersion)
{
    // The range record, base version 101, type, orientation, the field
    // list; then the group object's own version.
    const auto untagged = [](int32_t version) {
        ArchiveBytes bytes;
        bytes.U32(1).U32(1).U32(3).U32(2).Byte(0).Byte(1).U32(101).U32(106).Byte(0).U32(1).I32(1).I32(3);
        bytes.I32(version).I32(2).I32(1).I32(0);
        if (version <= 101)
            bytes.I32(0);
        bytes.I32(kConnector);
        Guid(bytes).I32(0);
        if (version > 100)
        {
            bytes.I32(5);
            if (version < 104)
                bytes.I32(0);
            bytes.I32(0);
        }
        if (version == 104)
            EmptyGroupFilter(bytes);
        return bytes.bytes;
    };
    for (const int32_t version : {100, 101, 102, 104})
    {
        const auto read = Read(untagged(version), false);
        EXPECT_EQ(read->GetVisibleLines(), 2) << version;
        EXPECT_EQ(read->GetObjectNumber(), version > 100 ? 5 : -1) << version;
    }
    filtertest::ExpectBadSchema(
        [&] {
            platform::MemoryStream stream(untagged(103));
            platform::Archive archive(stream, platform::Archive::Mode::load);
            CInstrumentGroupInterest(&m_context).Serialize(m_relocator, nullptr, archive, CGroupUntagged(0));
        },
        "legacy version 103");
}

TEST_F(GroupObjectArchiveTest, OutOfRangeCountsFailAsBadSchema)
{
    struct Case
    {
        const char* name;
        uint32_t version;
        int32_t lines;
        int32_t depth;
        uint32_t listCount;
        int32_t number = 1;
    };
    const Case cases[] = {
        {"version 99", 99, 3, 1, 0},
        {"version 109", 109, 3, 1, 0},
        {"negative lines", 108, -1, 1, 0},
        {"too many lines", 108, CInstrumentGroupInterest::kMaxVisibleLines + 1, 1, 0},
        {"negative depth", 108, 3, -1, 0},
        {"too deep", 108, 3, CInstrumentGroupInterest::kMaxMarketDepth + 1, 0},
        {"a legacy list beyond the bytes", 102, 3, 1, 0xFFFFFFFF},
        {"a legacy list beyond the bound", 102, 3, 1, CInstrumentGroupInterest::kMaxLegacyLocators + 1},
        // The largest number would leave none to give the next object.
        {"the largest object number", 108, 3, 1, 0, INT32_MAX},
    };
    for (const Case& c : cases)
    {
        ArchiveBytes bytes = TaggedStart(c.version);
        bytes.I32(c.lines).I32(c.depth).I32(0).I32(kConnector);
        Guid(bytes).I32(0).I32(c.number);
        if (c.listCount != 0)
            bytes.I32(1).U32(c.listCount);
        filtertest::ExpectBadSchema(
            [&] {
                platform::MemoryStream stream(bytes.bytes);
                platform::Archive archive(stream, platform::Archive::Mode::load);
                CInstrumentGroupInterest(&m_context).Serialize(m_relocator, nullptr, archive, CGroupTagged(1));
            },
            c.name);
    }
}

namespace
{
// A top-level window that is a frame with persisted details, holding the
// grid view the group objects are placed on.
class PersistingFrame : public QWidget, public CFramePersister
{
public:
    PersistingFrame() { SetName(L"Book.zwb"); }
};

class GroupSettingsTest : public GroupObjectArchiveTest
{
protected:
    GroupSettingsTest()
    {
        m_view = new gui::CGXGridView(&m_frame);
        m_view->SetRowCount(20, gridmodel::kUpdateNone);
        m_view->SetColCount(10, gridmodel::kUpdateNone);
        m_data.AddSection(std::make_unique<CPersistableDetails>(L"Book.zwb"));
        CInstrumentGroupInterest::SetSettingsDataResolver([this](const std::wstring& frame) {
            m_askedFrames.push_back(frame);
            return &m_data;
        });
    }
    ~GroupSettingsTest() override
    {
        m_objects.clear();
        CInstrumentGroupInterest::SetSettingsDataResolver({});
    }

    CInstrumentGroupInterest& PlaceNumbered(int32_t number)
    {
        m_objects.push_back(std::make_unique<CInstrumentGroupInterest>(
            &m_context, m_view, 1, 1, kConnector, NamePriceFields(), nullptr, GroupGuid(), kGroupId, 3, 1, 0, false,
            true, false, true, 3));
        CInstrumentGroupInterest& object = *m_objects.back();
        CInstrumentGroupInterest::SetNextObjectNumber(number);
        Store(object);
        return object;
    }

    CPersistableDetails* Stored(const std::wstring& name) { return m_data.FindAtPath({L"Book.zwb"}, name); }

    static std::vector<uint8_t> Raw(const CPersistableDetails& details, const std::wstring& key)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(details.GetBytes(key, bytes)) << std::string(key.begin(), key.end());
        return bytes;
    }

    PersistingFrame m_frame;
    gui::CGXGridView* m_view = nullptr;
    CPersistableDataManager m_data{std::make_unique<CFileReader>(L"/nonexistent-group-settings", L"Data", L".cfg"),
                                   CPersistableDataManager::kNeither};
    std::vector<std::wstring> m_askedFrames;
};

std::vector<uint8_t> Int(int32_t value)
{
    return ArchiveBytes().I32(value).bytes;
}
}

TEST_F(GroupSettingsTest, StoredSettingsUseTheObjectsNameAndKeysByteForByte)
{
    CInstrumentGroupInterest& object = PlaceNumbered(7);
    EXPECT_EQ(object.GetSettingsName(), L"CGroupInterestSettingsPersister7:0");
    // On sheet 3.
    EXPECT_EQ(CInstrumentGroupInterest::CGroupInterestSettingsPersister(object, true, 3).GetPersistName(),
              L"CGroupInterestSettingsPersister7:3");
    object.SetMarketDepth(3);
    object.SetDisplayState(2);
    auto own = std::make_unique<CGroupFilter>();
    own->Build(Database(), kGroupId, {CInstLocator(11, 0, 0, 0, 0)});
    object.SetGroupFilter(std::move(own));
    object.StoreSettings();
    EXPECT_EQ(m_askedFrames.front(), L"Book.zwb");
    const CPersistableDetails* stored = Stored(L"CGroupInterestSettingsPersister7:0");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Raw(*stored, L"DisplayBehaviour"), Int(2));
    EXPECT_EQ(Raw(*stored, L"MarketDepth"), Int(3));
    EXPECT_EQ(Raw(*stored, L"InstDisplayState"), Int(2));
    EXPECT_EQ(Raw(*stored, L"GroupFilter"), Int(1));
    EXPECT_EQ(Raw(*stored, L"FilteredInstLocators"), Int(1)); // instrument 10
    EXPECT_EQ(Raw(*stored, L"OrderedInstLocators"), Int(1));
    EXPECT_EQ(Raw(*stored, L"IL 0"), ArchiveBytes().U32(10).U32(0).U32(0).U32(0).U32(0).U32(0).bytes);
    EXPECT_EQ(Raw(*stored, L"IL 1"), ArchiveBytes().U32(11).U32(0).U32(0).U32(0).U32(0).U32(0).bytes);
}

TEST_F(GroupSettingsTest, AnOldLocatorListIsRestoredAsAFilterAndSavedAsOne)
{
    CInstrumentGroupInterest& object = PlaceNumbered(3);
    auto details = std::make_unique<CPersistableDetails>(L"CGroupInterestSettingsPersister3:0");
    details->SetInt32(L"DisplayBehaviour", 1);
    details->SetInt32(L"InstLocCount", 1000000); // more than the record holds
    details->SetInstLocator(L"IL 0", CInstLocator(11, 0, 0, 0, 0));
    details->SetBinary(L"IL 1", "abc", 3); // no locator: left out
    details->SetInstLocator(L"IL 2", CInstLocator(10, 0, 0, 0, 0));
    details->SetInt32(L"MarketDepth", 2);
    details->SetBinary(L"InstDisplayState", "\x01\x00", 2); // not 4 bytes: ignored
    m_data.ReplaceAtPath({L"Book.zwb"}, *details);
    object.OnPlaced();
    std::vector<CInstLocator> shown;
    object.CollectGroupInstruments(Session(), shown, false);
    EXPECT_EQ(shown, (std::vector<CInstLocator>{CInstLocator(11, 0, 0, 0, 0), CInstLocator(10, 0, 0, 0, 0)}));
    EXPECT_EQ(object.GetMarketDepth(), 2);
    EXPECT_EQ(object.GetDisplayState(), 0);
    const CPersistableDetails* stored = Stored(L"CGroupInterestSettingsPersister3:0");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Raw(*stored, L"DisplayBehaviour"), Int(2));
    EXPECT_EQ(Raw(*stored, L"OrderedInstLocators"), Int(2));
    EXPECT_EQ(stored->FindValue(L"InstLocCount"), nullptr);
    // Restored once per object.
    m_data.RemoveAtPath({L"Book.zwb"}, L"CGroupInterestSettingsPersister3:0");
    object.SetMarketDepth(4);
    object.OnRemoved();
    object.OnPlaced();
    EXPECT_EQ(object.GetMarketDepth(), 4);
}

TEST_F(GroupSettingsTest, DiscardedSettingsLeaveTheWorkbooksChoice)
{
    CInstrumentGroupInterest& object = PlaceNumbered(9);
    auto own = std::make_unique<CGroupFilter>();
    own->Build(Database(), kGroupId, {CInstLocator(11, 0, 0, 0, 0)});
    object.SetGroupFilter(std::move(own));
    object.SetMarketDepth(5);
    object.StoreSettings();
    ASSERT_NE(Stored(L"CGroupInterestSettingsPersister9:0"), nullptr);

    // The workbook's object 9: depth 1 and every instrument.
    ArchiveBytes bytes = TaggedStart(108);
    bytes.I32(3).I32(1).I32(0).I32(kConnector);
    Guid(bytes).I32(0).I32(9).I32(0).I32(1);
    EmptyGroupFilter(bytes).I32(0);
    for (const bool discarded : {false, true})
    {
        SCOPED_TRACE(discarded ? "discarded" : "kept");
        if (discarded)
            object.DiscardStoredSettings();
        auto read = Read(bytes.bytes);
        read->SetGrid(m_view);
        read->OnPlaced();
        EXPECT_EQ(read->GetMarketDepth(), discarded ? 1 : 5);
        std::vector<CInstLocator> shown;
        read->CollectGroupInstruments(Session(), shown, true);
        EXPECT_EQ(shown.size(), discarded ? 2u : 1u);
        // Restoring stores the settings again.
        EXPECT_EQ(Stored(L"CGroupInterestSettingsPersister9:0") != nullptr, !discarded);
        read->OnRemoved();
    }
}
