#include "features/wizard/WizardLayout.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "features/wizard/FieldItemKindRegistry.h"
#include "features/wizard/WorkbookWizFileReader.h"
#include "tests/features/wizard/LayoutText.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTest.h"

using namespace nsWorkbookWiz;
using wizardtest::LayoutBytes;

namespace
{
class WizardLayoutLoading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
        FieldItemKindRegistry::Instance().RegisterWizardKinds();
        std::filesystem::create_directory(m_dir / "WorkbookWiz");
    }

    std::wstring Folder() const { return m_dir.Path().wstring() + L"/"; }
    std::filesystem::path LayoutFile() const { return m_dir / "WorkbookWiz" / "FieldOptions.xml"; }
    void WriteLayout(const std::string& bytes) const { testsupport::WriteFileBytes(LayoutFile(), bytes); }

    // Loads from the folder; true when the built-in layout is what was read.
    bool LoadsBuiltIn()
    {
        m_layout = std::make_unique<CWizardLayout>(nullptr, nullptr);
        m_layout->LoadFromFolder(Folder());
        const auto* reader = dynamic_cast<const CWorkbookWizFileReader*>(&m_layout->GetDataManager()->GetReader());
        return reader && reader->GetPath().empty() && reader->GetResourceId() == 212 &&
               m_layout->GetFieldList(CWizardLayout::kBrokerFields) &&
               m_layout->GetFieldList(CWizardLayout::kBrokerFields)->GetCount() > 0;
    }

    std::wstring Warning() const
    {
        return L"Failed to load the wizard layout file: " + LayoutFile().wstring() +
               L"\nThe file may be invalid or corrupt. The default wizard layout will be used.";
    }

    testsupport::TempDir m_dir;
    testsupport::AnsweringPrompter m_prompter;
    std::unique_ptr<CWizardLayout> m_layout;
};
}

TEST_F(WizardLayoutLoading, TheFileIsUsedWhenItReads)
{
    WriteLayout(LayoutBytes({L"<?xml?>", L"<SheetSettings>", L"<FieldTypes>", L"<TraderFields>", L"<Field>",
                             L"<Value Description=\"mine\"/>", L"</Field>", L"</TraderFields>", L"</FieldTypes>",
                             L"</SheetSettings>"}));
    EXPECT_FALSE(LoadsBuiltIn());
    EXPECT_EQ(m_layout->GetDataManager()->GetReader().GetPath(), LayoutFile().wstring());
    EXPECT_EQ(m_layout->GetFieldList(CWizardLayout::kTraderFields)->GetDescriptions(),
              std::vector<std::wstring>{L"mine"});
    EXPECT_EQ(m_layout->GetFieldList(CWizardLayout::kBrokerFields), nullptr);
    EXPECT_TRUE(m_prompter.asked.empty());
    EXPECT_EQ(CWizardLayout::GetLayoutPath(L"/opt/z"), L"/opt/z/WorkbookWiz/FieldOptions.xml");
    EXPECT_EQ(CWizardLayout::GetLayoutPath(L"/opt/z/"), L"/opt/z/WorkbookWiz/FieldOptions.xml");
}

TEST_F(WizardLayoutLoading, NoFileMeansTheBuiltInLayoutWithoutAWord)
{
    EXPECT_TRUE(LoadsBuiltIn());
    EXPECT_TRUE(m_prompter.asked.empty());
}

TEST_F(WizardLayoutLoading, SyntaxAndModelErrorsFallBackSilently)
{
    std::vector<std::wstring> deep{L"x"};
    for (int i = 0; i <= CWorkbookWizFileReader::kMaxDepth; ++i)
        deep.push_back(L"<E>");
    for (int i = 0; i <= CWorkbookWizFileReader::kMaxDepth; ++i)
        deep.push_back(L"</E>");
    const std::string layouts[] = {
        LayoutBytes({L"x", L"<SheetSettings>", L"<Value Width=25/>", L"</SheetSettings>"}),
        LayoutBytes({L"x", L"<SheetSettings>", L"<Attributes>", L"</Attributes>", L"</SheetSettings>"}),
        LayoutBytes(deep),
    };
    for (const std::string& layout : layouts)
    {
        WriteLayout(layout);
        EXPECT_TRUE(LoadsBuiltIn());
    }
    EXPECT_TRUE(m_prompter.asked.empty());
}

TEST_F(WizardLayoutLoading, AnEmptyOrUnreadableFileIsReported)
{
    const auto expectWarned = [&](const char* what) {
        EXPECT_TRUE(LoadsBuiltIn()) << what;
        ASSERT_EQ(m_prompter.asked.size(), 1u) << what;
        EXPECT_EQ(m_prompter.asked[0].text, Warning());
        EXPECT_EQ(m_prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONWARNING);
        m_prompter.asked.clear();
    };
    // One line only, and a file of 8-bit text, which holds no 16-bit line
    // break and so is all one discarded first line.
    WriteLayout(LayoutBytes({L"<SheetSettings>"}));
    expectWarned("one line");
    WriteLayout("<?xml version=\"1.0\"?>\r\n<SheetSettings>\r\n</SheetSettings>\r\n");
    expectWarned("UTF-8");

    // A socket stands where the file should be: it exists but cannot be opened.
    std::filesystem::remove(LayoutFile());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = LayoutFile().string();
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    expectWarned("unreadable");
    ::close(fd);
}

TEST(BuiltInLayouts, BothResourcesReadWhole)
{
    ASSERT_TRUE(testsupport::UseResourcePackage(ZENTRY_CONFIG_PACKAGE));
    FieldItemKindRegistry::Instance().RegisterWizardKinds();

    CPersistableDataManager manager(
        std::make_unique<CWorkbookWizFileReader>(CWorkbookWizFileReader::kWizardLayoutResource),
        CPersistableDataManager::kNeither);
    ASSERT_TRUE(manager.Load());
    CWizardLayout layout(nullptr, nullptr);
    layout.Load(manager);
    for (const int set : {0, 1, 2})
    {
        const CPersistantFieldList* list = layout.GetFieldList(set);
        ASSERT_NE(list, nullptr) << set;
        ASSERT_GT(list->GetCount(), 0u);
        for (size_t i = 0; i < list->GetCount(); ++i)
        {
            const CPersistantField& field = *list->GetField(i);
            EXPECT_GT(field.GetWidth(), 0);
            EXPECT_FALSE(field.GetDescription().empty());
            ASSERT_NE(field.GetHeader(), nullptr);
            ASSERT_NE(field.GetItem(), nullptr);
            EXPECT_NE(dynamic_cast<const CPersistantInterestFieldItem*>(field.GetItem()->GetBaseItem()), nullptr);
            // Every style a field names is in the named table.
            ASSERT_NE(field.GetItem()->GetStyle(), nullptr);
            EXPECT_NE(layout.GetSheetSettings()->FindStyle(field.GetItem()->GetStyle()->GetId()), nullptr);
        }
    }
    const auto* aggregated = dynamic_cast<const CPersistantInterestFieldItem*>(
        layout.GetFieldList(2)->GetField(0)->GetItem()->GetBaseItem());
    EXPECT_EQ(aggregated->GetKind(), CPersistantInterestFieldItem::kBidPriceAgg);
    EXPECT_TRUE(aggregated->GetMergeOwnPricesWithTradable());
    ASSERT_NE(layout.GetAttributeOptions(), nullptr);
    EXPECT_EQ(layout.GetAttributeOptions()->MakeAttributeField(L"Colour", 1, 40)->GetWidth(), 50);
    const CSheetSettings& settings = *layout.GetSheetSettings();
    ASSERT_NE(settings.GetRowHeaders(), nullptr);
    EXPECT_NE(settings.GetRowHeaders()->GetAcrossField(), nullptr);
    EXPECT_NE(settings.GetRowHeaders()->GetDownField(), nullptr);
    ASSERT_NE(settings.GetInvalidCombinationStyle(), nullptr);
    ASSERT_NE(settings.GetInvalidCombinationStyle()->GetBrush(), nullptr);
    EXPECT_EQ(settings.GetInvalidCombinationStyle()->GetBrush()->GetHatch(), CPersistantBrush::kDiagonalCross);
    for (const wchar_t* id : {L"Thin", L"Block"})
        EXPECT_TRUE(settings.FindBorderStyle(id) && settings.FindBorderStyle(id)->IsValid());

    CPersistableDataManager split(
        std::make_unique<CWorkbookWizFileReader>(CWorkbookWizFileReader::kSplitSheetFieldsResource),
        CPersistableDataManager::kNeither);
    ASSERT_TRUE(split.Load());
    const CPersistantFieldList fields(*split.GetSection(0));
    EXPECT_EQ(fields.GetDescriptions(), (std::vector<std::wstring>{L"Period", L"Bid", L"Ask"}));
}
