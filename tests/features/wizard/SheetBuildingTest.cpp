// Building price sheets: the interest collector and the field item writers
// over a workbook with a session, the layout's sheet writers, block
// placement in both orientations with its separators, limits and messages,
// split sheets, and the preview.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "app/shell/ZentryDoc.h"
#include "features/instruments/WorkbookSourceMaker.h"
#include "features/macros/ActionTypeRegistry.h"
#include "features/macros/MacroManager.h"
#include "features/macros/PictureMacros.h"
#include "features/wizard/FieldItemKindRegistry.h"
#include "features/wizard/InterestCollector.h"
#include "features/wizard/PriceSheetWizard.h"
#include "features/wizard/SheetPreview.h"
#include "features/wizard/WizardLayout.h"
#include "features/wizard/WizardTopLevelAttribute.h"
#include "grid/interests/AggregatedInterest.h"
#include "grid/interests/InstDetailsInterest.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/PricesInterest.h"
#include "grid/views/GridDispPicture.h"
#include "grid/views/PictureFormatter.h"
#include "grid/views/ZentryGridView.h"
#include "grid/views/ZentryPictureReg.h"
#include "grid/workbook/GridSheet.h"
#include "grid/workbook/SplitterSheet.h"
#include "grid/workbook/WorkbookSheets.h"
#include "pricefmt/DataTypeDefCollection.h"
#include "pricefmt/DataTypeDefString.h"
#include "platform/framework/Archive.h"
#include "staticdata/instruments/InstCollection.h"
#include "staticdata/instruments/InstTypeSequential.h"
#include "staticdata/instruments/SequenceAdaptor.h"
#include "staticdata/instruments/SequenceUserDefined.h"
#include "staticdata/tradingdb/OrdoSessionTradingDB.h"
#include "tests/features/wizard/LayoutText.h"
#include "tests/features/wizard/WizardSession.h"
#include "tests/grid/GridTesting.h"
#include "tests/records/PriceRecordTypes.h"
#include "tests/support/AnsweringPrompter.h"
#include "tests/support/TempDir.h"
#include "settings/ToolsOptionsManager.h"
#include "settings/WorkspaceManager.h"
#include "features/instruments/InterestSubscriberMaker.h"
#include "tests/support/SessionCollectionWiring.h"
#include "tests/support/gui/GuiTest.h"

#include <QWidget>

using namespace nsWorkbookWiz;
using gridmodel::CGXRange;
using gridmodel::ROWCOL;

namespace sheetbuildtest
{
constexpr int32_t kBuildAccount = 7;
constexpr uint32_t kBuildSequence = 9;
// Instruments 40 and 42 trade the sequence; 41 is sequential without it.
constexpr uint32_t kTradedInstrument = 40;
constexpr uint32_t kOtherInstrument = 42;
constexpr uint32_t kUntradedInstrument = 41;

std::vector<std::wstring> FieldLines(const std::wstring& header, const std::wstring& type, const std::wstring& id,
                                     const std::wstring& width = L"60")
{
    std::vector<std::wstring> lines{L"<Field>", L"<Value Description=\"" + header + L"\"/>",
                                    L"<Value Width=\"" + width + L"\"/>", L"<Header>", L"<FieldItem>",
                                    L"<Value Type=\"Text\"/>", L"<Value Text=\"" + header + L"\"/>", L"</FieldItem>",
                                    L"</Header>", L"<FieldItem>", L"<Value Type=\"" + type + L"\"/>"};
    if (type == L"Text")
        lines.push_back(L"<Value Text=\"" + id + L"\"/>");
    else if (!id.empty())
        lines.push_back(L"<Value Id=\"" + id + L"\"/>");
    lines.insert(lines.end(), {L"</FieldItem>", L"</Field>"});
    return lines;
}

void Append(std::vector<std::wstring>& lines, const std::vector<std::wstring>& more)
{
    lines.insert(lines.end(), more.begin(), more.end());
}

// Broker fields: bid 13, ask 13, bid 14; trader fields: bid 13, details 5,
// bid 14; Ostra trader fields: bid 13 alone.
std::vector<std::wstring> LayoutLines(bool attributeHeader = true)
{
    std::vector<std::wstring> lines{L"x", L"<SheetSettings>", L"<InvalidInstrumentCombination>", L"<Style>",
                                    L"<Value BackColour=\"192;192;192\"/>", L"</Style>",
                                    L"</InvalidInstrumentCombination>", L"<RowHeaders>", L"<SequencesAcross>"};
    Append(lines, FieldLines(L"Instrument", L"Text", L"across", L"80"));
    Append(lines, {L"</SequencesAcross>", L"<SequencesDown>"});
    Append(lines, FieldLines(L"Period", L"Text", L"down", L"70"));
    Append(lines, {L"</SequencesDown>", L"</RowHeaders>", L"<Attributes>", L"<Field>", L"<Value Width=\"50\"/>"});
    if (attributeHeader)
        Append(lines, {L"<Header>", L"<FieldItem>", L"<Value Type=\"Text\"/>", L"</FieldItem>", L"</Header>"});
    Append(lines, {L"<FieldItem>", L"<Value Type=\"BidPrice\"/>", L"<Value Id=\"0\"/>", L"</FieldItem>", L"</Field>",
                   L"</Attributes>", L"<FieldTypes>", L"<BrokerFields>"});
    Append(lines, FieldLines(L"Bid", L"BidPrice", L"13"));
    Append(lines, FieldLines(L"Ask", L"AskPrice", L"13"));
    Append(lines, FieldLines(L"Bid2", L"BidPrice", L"14"));
    Append(lines, {L"</BrokerFields>", L"<TraderFields>"});
    Append(lines, FieldLines(L"Bid", L"BidPrice", L"13"));
    Append(lines, FieldLines(L"Name", L"InstDetails", L"5"));
    Append(lines, FieldLines(L"Bid2", L"BidPrice", L"14"));
    Append(lines, {L"</TraderFields>", L"<OstraTraderFields>"});
    Append(lines, FieldLines(L"Bid", L"BidPrice", L"13"));
    Append(lines, {L"</OstraTraderFields>", L"</FieldTypes>", L"</SheetSettings>"});
    return lines;
}

// A field list of the fields' lines.
std::unique_ptr<CPersistantFieldList> MakeList(const std::vector<std::vector<std::wstring>>& fields)
{
    std::vector<std::wstring> lines{L"x", L"<Fields>"};
    for (const auto& field : fields)
        Append(lines, field);
    lines.push_back(L"</Fields>");
    auto manager = wizardtest::EmptyLayoutManager();
    EXPECT_TRUE(wizardtest::ReadLayoutBytes(wizardtest::LayoutBytes(lines), *manager));
    return std::make_unique<CPersistantFieldList>(*manager->GetSection(0));
}

using wizardtest::SheetServices;

std::unique_ptr<CInstTypeBase> Sequential(uint32_t id, bool tradesSequence)
{
    return wizardtest::Sequential(id, tradesSequence ? std::optional<uint32_t>(kBuildSequence) : std::nullopt);
}

class SheetBuilding : public testing::Test, protected testsupport::SessionCollectionWiring<>
{
protected:
    SheetBuilding()
    {
        recordstest::EnsureInstrumentPropertyTypes();
        CToolsOptionsManager::Instance(m_settingsFolder.Path().wstring().c_str(), nullptr);
        CWorkspaceManager::Instance(m_settingsFolder.Path().wstring());
        m_subscribersBefore = SetInterestSubscriberMaker(&m_subscribers);
        m_static = std::make_unique<COrdoSessionTradingDB>();
        m_instruments.ResetIdCounters();
        auto days = std::make_unique<CSequenceUserDefined>(kBuildSequence, L"Days");
        for (uint16_t day = 1; day <= 20; ++day)
        {
            auto item = std::make_unique<CSequenceItem>(100u + day, L"D" + std::to_wstring(day));
            item->SetTradingWindow(CSystemTime(2024, 1, 0, day, 0, 0, 0, 0),
                                   CSystemTime(2024, 1, 0, static_cast<uint16_t>(day + 1), 0, 0, 0, 0));
            EXPECT_TRUE(days->GetItems().Add(item));
        }
        std::unique_ptr<CSequence> sequence = std::move(days);
        EXPECT_TRUE(m_instruments.AddSequence(sequence));
        for (auto [id, trades] : {std::pair{kTradedInstrument, true}, std::pair{kUntradedInstrument, false}, std::pair{kOtherInstrument, true}})
        {
            std::unique_ptr<CInstTypeBase> instrument = Sequential(id, trades);
            EXPECT_TRUE(m_instruments.AddInstrument(instrument));
        }
        m_session.instruments = &m_instruments;
        m_session.serverTime = CSystemTime(2024, 1, 0, 3, 12, 0, 0, 0);
        m_session.factory.database->tradingDB = &m_static->GetTradingDB();
        m_sessions.AddSession(m_session);
        m_contextBefore = CInterestContext::GetProcessWide();
        CInterestContext::SetProcessWide(&m_context);
        m_makerBefore = SetWorkbookSourceMaker(&m_maker);
        m_document = std::make_unique<CZentryDoc>(m_services);
        m_sheet = dynamic_cast<CGridSheet*>(m_document->AddGridSheet());
        m_grid.SetParam(&m_sheet->GetParam(), false);
        m_grid.SetRowCount(1);
        m_grid.SetColCount(1);
        m_sheet->AttachGrid(&m_grid);
        m_wizard = std::make_unique<CPriceSheetWizard>(m_document.get(), kBuildAccount);
        LoadLayout(LayoutLines());
    }
    ~SheetBuilding() override
    {
        m_wizard.reset();
        if (m_sheet)
            m_sheet->AttachGrid(nullptr);
        m_document.reset();
        SetWorkbookSourceMaker(m_makerBefore);
        CInterestContext::SetProcessWide(m_contextBefore);
        SetInterestSubscriberMaker(m_subscribersBefore);
        CWorkspaceManager::ReleaseInstance();
        CToolsOptionsManager::ReleaseInstance();
    }

    void LoadLayout(const std::vector<std::wstring>& lines)
    {
        auto manager = wizardtest::EmptyLayoutManager();
        ASSERT_TRUE(wizardtest::ReadLayoutBytes(wizardtest::LayoutBytes(lines), *manager));
        m_wizard->GetWizardLayout().Load(*manager);
    }

    // The instruments and one period type of periods of these depths
    // (items 101, 102...).
    void Choose(std::vector<uint32_t> instruments, std::vector<std::vector<uint32_t>> types)
    {
        std::vector<const CInstTypeBase*> chosen;
        for (uint32_t id : instruments)
            chosen.push_back(m_instruments.FindInstrument(id));
        m_wizard->SetInstruments(chosen);
        std::vector<CPeriodType> made;
        for (const auto& depths : types)
        {
            CPeriodType type(kBuildSequence, L"Days", kBuildAccount);
            uint32_t item = 101;
            for (uint32_t depth : depths)
            {
                type.AddPeriod(std::make_unique<CPeriod>(nullptr, CSequenceItem(item, L"D"), CSequenceItem(), depth,
                                                         false, 0, 0, 0));
                ++item;
            }
            made.push_back(type);
        }
        m_wizard->SetPeriodTypes(made);
    }

    CInstLocator Period(uint32_t instrument, uint32_t item = 101) const
    {
        return CInstLocator(instrument, 0x105, kBuildSequence, item, 0);
    }

    // The sheet's objects by their top-left cell.
    template <typename Kind> Kind* ObjectAt(ROWCOL row, ROWCOL col) const
    {
        CGridDispObj* object = m_sheet->GetDispObjAt(row, col);
        return object && object->GetTop() == row && object->GetLeft() == col ? dynamic_cast<Kind*>(object) : nullptr;
    }
    size_t ObjectCount() const { return m_sheet->GetMapper().GetObjects().size(); }
    uint16_t BorderWidth(ROWCOL row, ROWCOL col, gridmodel::GXBorderType border)
    {
        const gridmodel::CGXStyle style = m_grid.LookupStyleRowCol(row, col);
        return style.GetIncludeBorders(border) ? style.GetBorders(border).GetWidth() : 0;
    }
    bool Covers(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) const
    {
        CGXRange range;
        return m_grid.GetCoveredCellsRowCol(top, left, range) && range.bottom == bottom && range.right == right;
    }
    std::string ArchiveForm() const
    {
        platform::MemoryStream stream;
        platform::Archive archive(stream, platform::Archive::Mode::store);
        m_sheet->GetParam().Write(archive);
        return std::string(stream.Bytes().begin(), stream.Bytes().end());
    }

    testsupport::CGuiApplication m_application;
    testsupport::TempDir m_settingsFolder;
    testsupport::AnsweringPrompter m_prompter;
    CInterestSubscriberMaker m_subscribers;
    IInterestSubscriberMaker* m_subscribersBefore = nullptr;
    std::unique_ptr<COrdoSessionTradingDB> m_static;
    CInstCollection m_instruments;
    sessiontest::FakeSession m_session{kBuildAccount, m_sessions, m_delayed, m_journal};
    CInterestContext m_context{nullptr, &m_sessions, nullptr, nullptr, nullptr, nullptr, nullptr};
    CInterestContext* m_contextBefore = nullptr;
    CWorkbookSourceMaker m_maker{m_sessions};
    IWorkbookSourceMaker* m_makerBefore = nullptr;
    ZqMacro::CActionTypeRegistry m_steps;
    SheetServices m_services{m_steps};
    std::unique_ptr<CZentryDoc> m_document;
    CGridSheet* m_sheet = nullptr;
    gridmodel::CGXGridCore m_grid;
    std::unique_ptr<CPriceSheetWizard> m_wizard;
};
}

using namespace sheetbuildtest;

TEST_F(SheetBuilding, NeighbouringPriceColumnsMakeOneObjectPerRun)
{
    const CWizardLayout& layout = m_wizard->GetWizardLayout();
    // Three bid and ask columns of one instrument: one prices object.
    EXPECT_EQ(layout.WriteFieldItems(CWizardLayout::kBrokerFields, m_document.get(), m_grid, kBuildAccount,
                                     Period(kTradedInstrument), 3, 5, 1, false),
              7u);
    EXPECT_GE(m_grid.GetColCount(), 9u);
    ASSERT_EQ(ObjectCount(), 1u);
    auto* prices = ObjectAt<CPricesInterest>(3, 5);
    ASSERT_NE(prices, nullptr);
    EXPECT_EQ(prices->GetFieldSpecifics().GetCount(), 3u);

    // A details column between two bid columns splits them in three.
    EXPECT_EQ(layout.WriteFieldItems(CWizardLayout::kTraderFields, m_document.get(), m_grid, kBuildAccount,
                                     Period(kTradedInstrument), 6, 5, 2, false),
              7u);
    EXPECT_NE(ObjectAt<CPricesInterest>(6, 5), nullptr);
    EXPECT_NE(ObjectAt<CInstDetailsInterest>(6, 6), nullptr);
    EXPECT_NE(ObjectAt<CPricesInterest>(6, 7), nullptr);
    EXPECT_EQ(ObjectAt<CPricesInterest>(6, 5)->GetRowCount(), 2u);

    // A column between that holds no price starts another run; a field
    // repeated within a run counts once.
    const auto list = MakeList({FieldLines(L"a", L"BidPrice", L"13"), FieldLines(L"gap", L"Text", L"-"),
                                FieldLines(L"b", L"BidPrice", L"13"), FieldLines(L"c", L"BidPrice", L"13")});
    EXPECT_EQ(layout.WriteList(*list, 1, m_document.get(), m_grid, kBuildAccount, Period(kTradedInstrument), 10, 2, 1, false), 5u);
    ASSERT_NE(ObjectAt<CPricesInterest>(10, 2), nullptr);
    ASSERT_NE(ObjectAt<CPricesInterest>(10, 4), nullptr);
    EXPECT_EQ(ObjectAt<CPricesInterest>(10, 4)->GetFieldSpecifics().GetCount(), 1u);
    EXPECT_EQ(m_grid.GetValueRowCol(10, 3), L"-");

    // Another instrument on the next row, and no session: no objects.
    const size_t before = ObjectCount();
    EXPECT_EQ(layout.WriteFieldItems(CWizardLayout::kBrokerFields, m_document.get(), m_grid, 99, Period(kTradedInstrument),
                                     12, 5, 1, false),
              7u);
    EXPECT_EQ(ObjectCount(), before);

    // An empty list writes nothing and answers the column before.
    EXPECT_EQ(MakeList({})->WriteItems(nullptr, m_document.get(), m_grid, kBuildAccount, Period(kTradedInstrument), 14, 5, 1,
                                       nullptr, false),
              4u);
    // An item without a field number writes its style only.
    EXPECT_EQ(layout.WriteList(*MakeList({FieldLines(L"n", L"BidPrice", L"")}), 1, m_document.get(), m_grid,
                               kBuildAccount, Period(kTradedInstrument), 15, 2, 1, false),
              2u);
    EXPECT_EQ(ObjectCount(), before);
}

TEST_F(SheetBuilding, CollapseButtonsShareTheirGeneratedMacro)
{
    auto& pictures = dynamic_cast<CZentryPictureReg&>(m_document->GetPictures());
    const int32_t pictureId = static_cast<int32_t>(pictures.GetNextId());
    ASSERT_NE(pictures.Create(L"Expand2", 1), nullptr);
    m_wizard->GetCollapseMacros().SetPictureId(pictureId);
    m_wizard->GetLayoutOption().SetOrientation(0);
    const CWizardLayout& layout = m_wizard->GetWizardLayout();
    EXPECT_EQ(layout.GetRowHeaderColumnCount(), 2u);

    // Groups of 5 rows collapse 4.
    EXPECT_EQ(layout.WriteRowHeaderColumn(m_document.get(), m_grid, kBuildAccount, Period(kTradedInstrument), 3, 1, 5, 5, false), 2u);
    EXPECT_EQ(layout.WriteRowHeaderColumn(m_document.get(), m_grid, kBuildAccount, Period(kOtherInstrument), 8, 1, 5, 5, false), 2u);
    EXPECT_EQ(m_grid.GetValueRowCol(3, 2), L"across");
    auto& macros = dynamic_cast<ZqMacro::CMacroManager&>(m_document->GetMacros());
    ASSERT_EQ(macros.GetEntries().size(), 1u);
    EXPECT_EQ(macros.GetEntries()[0]->GetName(), L"WizGenerated - CollapseGrid 4");
    const auto shared = macros.GetEntries()[0];
    for (ROWCOL row : {3u, 8u})
    {
        auto* button = ObjectAt<CGridDispPicture>(row, 1);
        ASSERT_NE(button, nullptr) << row;
        ASSERT_NE(button->GetMacro(), nullptr);
        EXPECT_EQ(button->GetMacro()->GetName(), L"WizGenerated - CollapseGrid 4");
        EXPECT_NE(button->GetFormatters().Find(CPictureAlignFormatter::kType), nullptr);
        EXPECT_NE(button->GetFormatters().Find(CPictureRatioFormatter::kType), nullptr);
    }
    // A rebuild reuses the macro.
    layout.WriteRowHeaderColumn(m_document.get(), m_grid, kBuildAccount, Period(kTradedInstrument), 13, 1, 5, 5, false);
    ASSERT_EQ(macros.GetEntries().size(), 1u);
    EXPECT_EQ(macros.GetEntries()[0], shared);

    // A group of one row collapses nothing: no button, no macro.
    const size_t objects = ObjectCount();
    layout.WriteRowHeaderColumn(m_document.get(), m_grid, kBuildAccount, Period(kTradedInstrument), 20, 1, 1, 1, false);
    EXPECT_EQ(ObjectCount(), objects);
    EXPECT_EQ(macros.GetEntries().size(), 1u);

    // Without a collapse picture the column is the header field alone.
    m_wizard->GetCollapseMacros().ResetPictureId();
    EXPECT_EQ(layout.GetRowHeaderColumnCount(), 1u);
}

// A collapse-all button sizes its column to the picture and raises a lower
// row to it, as a collapse button does; a higher row keeps its height.
TEST_F(SheetBuilding, CollapseAllButtonsTakeThePicturesSize)
{
    QImage image(37, 29, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
    auto& pictures = dynamic_cast<CZentryPictureReg&>(m_document->GetPictures());
    const CZentryPictureReg::PicturePtr picture = pictures.Create(L"CollapseAll", 1);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->LoadFromBytes(std::vector<uint8_t>(png.begin(), png.end())));
    int width = 0;
    int height = 0;
    ASSERT_TRUE(picture->GetSizeInPixels(nullptr, width, height));
    ASSERT_LT(height, 40);
    CPersistableDetails details(L"Value");
    details.SetString(L"IconId", std::to_wstring(picture->GetId()));
    const CPersistentCollapseAllFieldItem item(details);
    m_grid.SetRowCount(10);
    m_grid.SetColCount(6);
    m_grid.SetRowHeight(3, 3, 10);
    m_grid.SetRowHeight(5, 5, 40);
    CInterestCollector collector(m_document.get(), kBuildAccount, false);
    for (const ROWCOL row : {3u, 5u})
        item.Apply(m_grid, collector, CInstLocator(), row, 2, 1);
    EXPECT_EQ(m_grid.GetColWidth(2), width);
    EXPECT_EQ(m_grid.GetRowHeight(3), height);
    EXPECT_EQ(m_grid.GetRowHeight(5), 40);
    auto* button = ObjectAt<CGridDispPicture>(3, 2);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetMacro(), nullptr);
    EXPECT_EQ(button->GetMacro()->GetName(), L"WizGenerated - CollapseAll");
}

TEST_F(SheetBuilding, HeadersFollowTheOrientation)
{
    const CWizardLayout& layout = m_wizard->GetWizardLayout();
    for (int32_t orientation : {1, 0})
    {
        m_wizard->GetLayoutOption().SetOrientation(orientation);
        const ROWCOL row = orientation == 1 ? 1 : 5;
        ROWCOL next = 0;
        EXPECT_EQ(layout.WriteFieldHeaders(CWizardLayout::kBrokerFields, m_document.get(), m_grid, kBuildAccount,
                                           Period(kTradedInstrument), row, 2, next, false),
                  4u);
        EXPECT_EQ(next, row + 2);
        EXPECT_EQ(m_grid.GetValueRowCol(row, 2), orientation == 1 ? L"across" : L"down");
        EXPECT_TRUE(Covers(row, 2, row, 4));
        EXPECT_EQ(m_grid.GetValueRowCol(row + 1, 3), L"Ask");
        layout.WriteRowHeaderColumn(m_document.get(), m_grid, kBuildAccount, Period(kTradedInstrument), row + 2, 1, 1, 1, false);
        EXPECT_EQ(m_grid.GetValueRowCol(row + 2, 1), orientation == 1 ? L"down" : L"across");
    }
    EXPECT_EQ(ObjectCount(), 0u) << "headers make no live objects";
}

TEST_F(SheetBuilding, AttributeColumnsStandAroundTheFields)
{
    CDataTypeDefContainer primary;
    for (int n = 1; n <= 5; ++n)
    {
        auto definition = std::make_unique<CDataTypeDefString>();
        definition->Label = L"A" + std::to_wstring(n);
        definition->SetCounterparty(CounterpartyBoth);
        primary.AddDefinition(std::move(definition));
    }
    const PrcFmt::CDataTypeDefCollection formats(primary);
    const CWizardLayout& layout = m_wizard->GetWizardLayout();
    const auto headersOf = [](const CPersistantFieldList& list) {
        std::vector<std::wstring> texts;
        for (size_t i = 0; i < list.GetCount(); ++i)
            texts.push_back(list.GetField(i)->GetHeader()->GetItem()->GetBaseItem()
                                ? dynamic_cast<const CPersistantTextFieldItem*>(
                                      list.GetField(i)->GetHeader()->GetItem()->GetBaseItem())
                                      ->GetText()
                                : L"?");
        return texts;
    };

    m_wizard->GetLayoutOption().SetAttributeCount(2);
    CPersistantFieldList list(*layout.GetFieldList(CWizardLayout::kOstraTraderFields));
    layout.AddAttributeColumnsFrom(&formats, list);
    EXPECT_EQ(headersOf(list), (std::vector<std::wstring>{L"A2", L"A1", L"Bid", L"A1", L"A2"}));
    const auto fieldOf = [&](size_t i) {
        return dynamic_cast<const CPersistantInterestFieldItem*>(list.GetField(i)->GetItem()->GetBaseItem());
    };
    EXPECT_EQ(fieldOf(0)->GetFieldNumber(), 1001);
    EXPECT_EQ(fieldOf(0)->GetKind(), CPersistantInterestFieldItem::kBidPrice);
    EXPECT_EQ(fieldOf(4)->GetKind(), CPersistantInterestFieldItem::kAskPrice);

    // "All Attributes" alone, in orientation 0 (no counted columns there).
    m_wizard->GetLayoutOption().SetOrientation(0);
    m_wizard->GetLayoutOption().SetAllAttributes(true);
    CPersistantFieldList all(*layout.GetFieldList(CWizardLayout::kOstraTraderFields));
    layout.AddAttributeColumnsFrom(&formats, all);
    EXPECT_EQ(headersOf(all), (std::vector<std::wstring>{L"All Attributes", L"Bid", L"All Attributes"}));
    EXPECT_EQ(dynamic_cast<const CPersistantInterestFieldItem*>(all.GetField(2)->GetItem()->GetBaseItem())
                  ->GetFieldNumber(),
              40);
}

TEST_F(SheetBuilding, PeriodsDownTheWorkedExample)
{
    m_wizard->GetCollapseMacros().SetUsePicture(false);
    Choose({kTradedInstrument, kOtherInstrument}, {{1, 1}});
    ASSERT_TRUE(m_wizard->BuildIntoGrid(m_grid, m_document.get(), 1, 1));
    // Group headers over each instrument's fields, field headers below.
    EXPECT_TRUE(Covers(1, 2, 1, 4));
    EXPECT_TRUE(Covers(1, 5, 1, 7));
    EXPECT_EQ(m_grid.GetValueRowCol(1, 2), L"across");
    EXPECT_EQ(m_grid.GetValueRowCol(2, 6), L"Ask");
    // Rows 3 and 4: the periods, named in column 1.
    for (ROWCOL row : {3u, 4u})
    {
        EXPECT_EQ(m_grid.GetValueRowCol(row, 1), L"down");
        EXPECT_NE(ObjectAt<CPricesInterest>(row, 2), nullptr) << row;
        EXPECT_NE(ObjectAt<CPricesInterest>(row, 5), nullptr) << row;
        EXPECT_EQ(BorderWidth(row, 2, gridmodel::borderLeft), 1u);
        EXPECT_EQ(BorderWidth(row, 5, gridmodel::borderLeft), 1u);
    }
    EXPECT_EQ(ObjectAt<CPricesInterest>(4, 5)->GetSubscriber().GetInstLocator().GetFirstItemId(), 102u);
    // The separators after the block, and the extent in cell (0, 0).
    for (ROWCOL col = 1; col <= 7; ++col)
        EXPECT_EQ(BorderWidth(5, col, gridmodel::borderTop), 2u) << col;
    for (ROWCOL row = 1; row <= 4; ++row)
        EXPECT_EQ(BorderWidth(row, 8, gridmodel::borderLeft), 2u) << row;
    EXPECT_EQ(m_grid.GetFrozenRows(), 2u);
    EXPECT_EQ(m_grid.GetFrozenCols(), 2u);
    gridmodel::CGXStyle corner;
    ASSERT_TRUE(m_grid.GetStyleRowCol(0, 0, corner));
    ASSERT_NE(corner.GetUserAttribute(CWizardTopLevelAttribute::kUserAttributeId), nullptr);
    EXPECT_EQ(corner.GetUserAttribute(CWizardTopLevelAttribute::kUserAttributeId)->GetValue(),
              L"Top: 1; Left: 1; Bottom: 4; Right: 7");
    EXPECT_TRUE(m_grid.CanUndo());
    EXPECT_EQ(m_grid.GetUndoName(), L"Create Price Sheet");
}

TEST_F(SheetBuilding, InstrumentsDownTheWorkedExample)
{
    m_wizard->GetLayoutOption().SetOrientation(0);
    Choose({kTradedInstrument, kOtherInstrument}, {{1, 1}});
    ASSERT_TRUE(m_wizard->BuildIntoGrid(m_grid, m_document.get(), 1, 1));
    EXPECT_TRUE(Covers(1, 2, 1, 4));
    EXPECT_TRUE(Covers(1, 5, 1, 7));
    EXPECT_EQ(m_grid.GetValueRowCol(1, 5), L"down");
    EXPECT_EQ(m_grid.GetValueRowCol(3, 1), L"across");
    EXPECT_EQ(ObjectAt<CPricesInterest>(3, 5)->GetSubscriber().GetInstLocator().GetInstrumentId(), kTradedInstrument);
    EXPECT_EQ(ObjectAt<CPricesInterest>(4, 2)->GetSubscriber().GetInstLocator().GetInstrumentId(), kOtherInstrument);
    for (ROWCOL col = 1; col <= 7; ++col)
        EXPECT_EQ(BorderWidth(5, col, gridmodel::borderTop), 2u) << col;
    EXPECT_EQ(BorderWidth(3, 8, gridmodel::borderLeft), 2u);
    EXPECT_EQ(m_grid.GetFrozenRows(), 0u);
    EXPECT_EQ(m_grid.GetFrozenCols(), 1u) << "the use-picture flag freezes one column";
}

TEST_F(SheetBuilding, DeepAndShallowPeriodsShareAnInstrumentsBand)
{
    m_wizard->GetLayoutOption().SetOrientation(0);
    Choose({kTradedInstrument, kUntradedInstrument}, {{1, 3}, {2}});
    ASSERT_TRUE(m_wizard->BuildIntoGrid(m_grid, m_document.get(), 1, 1));
    // Bands of 3 rows: rows 3-5 and 6-8; the first period's cells take
    // one row, the second's three.
    EXPECT_EQ(ObjectAt<CPricesInterest>(3, 2)->GetRowCount(), 1u);
    EXPECT_EQ(ObjectAt<CPricesInterest>(3, 5)->GetRowCount(), 3u);
    EXPECT_NE(ObjectAt<CPricesInterest>(6, 5), nullptr);
    for (ROWCOL row = 3; row <= 5; ++row)
        EXPECT_EQ(BorderWidth(row, 5, gridmodel::borderLeft), 1u) << row;
    // Instrument 41 has no such period: its cells carry the style, and its
    // objects are placed all the same.
    EXPECT_EQ(m_grid.LookupStyleRowCol(6, 3).GetInterior().GetColour(), 0xC0C0C0u);
    EXPECT_NE(m_grid.LookupStyleRowCol(3, 3).GetInterior().GetColour(), 0xC0C0C0u);
    EXPECT_NE(ObjectAt<CPricesInterest>(6, 2), nullptr);
    // The second type starts on row 9 under a 2-pixel line across the
    // first block, the column after the block has a 2-pixel left line.
    EXPECT_EQ(BorderWidth(9, 4, gridmodel::borderTop), 2u);
    EXPECT_EQ(BorderWidth(4, 8, gridmodel::borderLeft), 2u);
    EXPECT_EQ(m_grid.GetValueRowCol(9, 2), L"down");
    EXPECT_NE(ObjectAt<CPricesInterest>(11, 2), nullptr);
    EXPECT_EQ(ObjectAt<CPricesInterest>(11, 2)->GetRowCount(), 2u);
}

TEST_F(SheetBuilding, TheLimitsAreTestedAsBlocksGrow)
{
    m_wizard->SetFieldSet(CWizardLayout::kOstraTraderFields);
    m_wizard->GetLayoutOption().SetOrientation(0);
    // 2 header rows and 4997 rows: the next free row is 5000.
    Choose({kTradedInstrument}, {{4997}});
    EXPECT_TRUE(m_wizard->BuildIntoGrid(m_grid, m_document.get(), 1, 1));
    // The name column and 999 periods: the next free column is 1001.
    std::vector<uint32_t> wide(998, 1);
    Choose({kTradedInstrument}, {wide});
    EXPECT_TRUE(m_wizard->BuildIntoGrid(m_grid, m_document.get(), 1, 1));
    EXPECT_TRUE(m_prompter.asked.empty());

    m_grid.EmptyUndoRedoLists();
    m_grid.GetParam()->SetLockReadOnly(true);
    const std::string before = ArchiveForm();
    const size_t objects = ObjectCount();
    struct Case
    {
        int32_t orientation;
        std::vector<std::vector<uint32_t>> types;
        std::vector<uint32_t> instruments;
        const wchar_t* text;
    };
    const Case cases[] = {
        {0, {{4998}}, {kTradedInstrument},
         L"Resultant price sheet has too many rows. Remove some instruments or reduce market depth."},
        {0, {std::vector<uint32_t>(999, 1)}, {kTradedInstrument},
         L"Resultant price sheet has too many columns. Remove some sequences."},
        {1, {{4998}}, {kTradedInstrument},
         L"Resultant price sheet has too many rows. Remove some sequences or reduce market depth."},
        {1, {{1}}, std::vector<uint32_t>(999, kTradedInstrument),
         L"Resultant price sheet has too many columns. Remove some instruments."},
        // Depths no sheet can hold are refused before a row is built.
        {0, {{1, 4294967295u}}, {kTradedInstrument},
         L"Resultant price sheet has too many rows. Remove some instruments or reduce market depth."},
        {1, {{1, 50000000}}, {kTradedInstrument},
         L"Resultant price sheet has too many rows. Remove some sequences or reduce market depth."},
    };
    for (const Case& c : cases)
    {
        m_wizard->GetLayoutOption().SetOrientation(c.orientation);
        Choose(c.instruments, c.types);
        EXPECT_FALSE(m_wizard->BuildIntoGrid(m_grid, m_document.get(), 1, 1)) << c.orientation;
        ASSERT_EQ(m_prompter.asked.size(), 1u);
        EXPECT_EQ(m_prompter.asked[0].text, c.text);
        EXPECT_EQ(m_prompter.asked[0].caption, L"Error");
        EXPECT_EQ(m_prompter.asked[0].flags & platform::MB_ICONMASK, platform::MB_ICONWARNING);
        m_prompter.asked.clear();
        EXPECT_EQ(ArchiveForm(), before) << "the grid keeps what it had";
        EXPECT_EQ(ObjectCount(), objects);
        EXPECT_TRUE(m_grid.GetParam()->IsLockReadOnly());
    }
    // Nothing chosen: nothing changes, and that is success.
    Choose({}, {{1}});
    EXPECT_TRUE(m_wizard->BuildIntoGrid(m_grid, m_document.get(), 1, 1));
    EXPECT_EQ(ArchiveForm(), before);
}

TEST_F(SheetBuilding, AnIncompleteAttributeTemplateIsReportedAsTheOptionsFile)
{
    LoadLayout(LayoutLines(false));
    m_wizard->GetLayoutOption().SetAllAttributes(true);
    Choose({kTradedInstrument}, {{1}});
    const std::string before = ArchiveForm();
    EXPECT_FALSE(m_wizard->BuildIntoGrid(m_grid, m_document.get(), 1, 1));
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text, L"Your options file is invalid.  Please locate the FieldOptions.xml file "
                                        L"and either remove or correct it");
    EXPECT_EQ(ArchiveForm(), before);
}

TEST_F(SheetBuilding, SplitSheetsBuildOnePanePerTypeAndUnlockAFailedPane)
{
    auto* split = dynamic_cast<CSplitterSheet*>(m_document->AddSplitterSheet());
    ASSERT_NE(split, nullptr);
    split->SetPaneCount(3);
    m_wizard->GetLayoutOption().SetSheetName(L"Split");
    Choose({kTradedInstrument}, {{1, 2}, {1}, {6000}});
    std::vector<CGridSheet*> panes;
    split->GetPanes(panes);
    ASSERT_EQ(panes.size(), 3u);
    for (CGridSheet* pane : panes)
        pane->GetParam().SetLockReadOnly(true);
    const uint32_t id = panes[2]->GetId();
    const ROWCOL rowsBefore = panes[2]->GetParam().GetData().GetRowCount();

    EXPECT_FALSE(m_wizard->BuildSplitSheet(*split, m_document.get()));
    EXPECT_EQ(split->GetName(), L"Split");
    // Pane 0 has the corner fields and two frozen rows; pane 1 neither.
    EXPECT_EQ(panes[0]->GetParam().GetRows().frozenCount, 2u);
    EXPECT_EQ(panes[1]->GetParam().GetRows().frozenCount, 0u);
    EXPECT_EQ(panes[0]->GetParam().GetCols().frozenCount, 1u);
    EXPECT_NE(panes[0]->GetParam().GetData().GetRowCount(), 1u);
    // The failed pane: rolled back, locked read-only again, drawing again.
    ASSERT_EQ(m_prompter.asked.size(), 1u);
    EXPECT_EQ(m_prompter.asked[0].text,
              L"Resultant price sheet has too many rows. Remove some sequences or reduce market depth.");
    EXPECT_TRUE(panes[2]->GetParam().IsLockReadOnly());
    EXPECT_FALSE(panes[2]->GetParam().IsLockUpdate());
    EXPECT_EQ(panes[2]->GetParam().GetData().GetRowCount(), rowsBefore);
    EXPECT_EQ(panes[2]->GetId(), id);
    EXPECT_NE(panes[1]->GetId(), panes[0]->GetId()) << "each built pane has a new id";
    // The name column's details objects of a pane collapse their rows.
    size_t expandable = 0;
    panes[0]->GetMapper().ForEachObjectOfKind<CInstDetailsInterest>(
        [&](CInstDetailsInterest& details) { expandable += details.IsExpandable() ? 1 : 0; });
    EXPECT_EQ(expandable, 0u) << "the test layout's name column is text";
}

TEST_F(SheetBuilding, ThePreviewShowsTheSheetAndLeavesNoSheetBehind)
{
    QWidget page;
    page.resize(420, 260);
    m_wizard->GetLayoutOption().SetSheetName(L"Preview");
    Choose({kTradedInstrument, kOtherInstrument, kUntradedInstrument}, {{1, 2}});
    const size_t sheets = m_document->GetSheets().GetCount();
    CSheetPreview& preview = m_wizard->GetPreview();
    ASSERT_TRUE(preview.Create(&page));
    ASSERT_NE(preview.GetWindow(), nullptr);
    EXPECT_EQ(m_document->GetSheets().GetCount(), sheets + 1);
    EXPECT_EQ(preview.GetWindow()->GetZoom(), 50);
    EXPECT_TRUE(preview.GetWindow()->GetParam()->IsLockReadOnly());
    EXPECT_EQ(preview.GetSheet()->GetName(), L"Preview");
    page.show();
    testsupport::ProcessEvents();
    EXPECT_FALSE(testsupport::GrabToPng(page, "wizard_sheet_preview").empty());

    // Building again reuses the sheet; going back removes it.
    const size_t objects = preview.GetSheet()->GetMapper().GetObjects().size();
    ASSERT_TRUE(preview.Create(&page));
    EXPECT_EQ(m_document->GetSheets().GetCount(), sheets + 1);
    EXPECT_EQ(preview.GetSheet()->GetMapper().GetObjects().size(), objects);
    preview.RemoveSheet();
    EXPECT_EQ(m_document->GetSheets().GetCount(), sheets);
    preview.Destroy();
    EXPECT_EQ(preview.GetWindow(), nullptr);
}
