// The wizard's saved settings in workbook archives, older saved periods,
// rebuilding rolling periods at a later date, the period records' own
// operations, and the cell attribute that marks a built sheet.

#include <gtest/gtest.h>

#include "app/shell/WorkbookArchive.h"
#include "features/wizard/PeriodOperations.h"
#include "features/wizard/PeriodType.h"
#include "features/wizard/WizardSettings.h"
#include "features/wizard/WizardTopLevelAttribute.h"
#include "platform/framework/Archive.h"
#include "platform/gridmodel/GXStyle.h"
#include "records/SerializationContext.h"
#include "staticdata/instruments/SequenceUserDefined.h"
#include "tests/support/FakeWorkbookServices.h"

using namespace nsWorkbookWiz;

namespace wizardsettingstest
{
using TaggedContext = CFixedRangeSerializationContext<1, 5, 2>;

// Items 101 to 120 at positions 1 to 20, item n trading on 2024-01-n.
std::unique_ptr<CSequence> DailySequence()
{
    auto days = std::make_unique<CSequenceUserDefined>(9, L"Days");
    for (uint16_t day = 1; day <= 20; ++day)
    {
        auto item = std::make_unique<CSequenceItem>(100u + day, L"D" + std::to_wstring(day));
        item->SetPosition(day);
        item->SetTradingWindow(CSystemTime(2024, 1, 0, day, 0, 0, 0, 0),
                               CSystemTime(2024, 1, 0, static_cast<uint16_t>(day + 1), 0, 0, 0, 0));
        EXPECT_TRUE(days->GetItems().Add(item));
    }
    return days;
}

CSystemTime Noon(uint16_t day) { return CSystemTime(2024, 1, 0, day, 12, 0, 0, 0); }

std::string Store(const std::function<void(platform::Archive&)>& write)
{
    platform::MemoryStream stream;
    platform::Archive archive(stream, platform::Archive::Mode::store);
    write(archive);
    return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

void Load(const std::string& bytes, const std::function<void(platform::Archive&)>& read)
{
    platform::MemoryStream stream(bytes.data(), bytes.size());
    platform::Archive archive(stream, platform::Archive::Mode::load);
    read(archive);
}

CPeriodType MonthsType()
{
    CPeriodType type(9, L"Days", 7);
    type.AddPeriod(std::make_unique<CPeriod>(nullptr, CSequenceItem(103, L"D3"), CSequenceItem(), 3, true, 101, 0, 0));
    type.AddPeriod(
        std::make_unique<CPeriod>(nullptr, CSequenceItem(104, L"D4"), CSequenceItem(106, L"D6"), 5, false, 0, 2, 4));
    type.AddPeriod(std::make_unique<CPeriod>(nullptr, CSequenceItem(107, L"D7"), CSequenceItem(), 5, true, 101, 0, 0));
    return type;
}
}

using namespace wizardsettingstest;

TEST(WizardSettings, ARecordComesBackWhole)
{
    int alive = 0;
    testsupport::FakeRelocator relocator(alive);
    CWizardSettings settings;
    settings.instruments = {CInstLocator(40, 0, 0, 0, 0), CInstLocator(41, 0, 0, 0, 0)};
    settings.periodTypes.emplace_back(MonthsType());
    settings.fieldSet = 2;
    settings.gridOptions.SetOption(nsDisplayOptions::CGrid::kGridLines, true);
    settings.collapseMacros.SetPictureId(4);
    settings.layout.SetSheetName(L"Prices");
    settings.layout.SetOrientation(0);
    settings.accountId = 7;

    TaggedContext saving;
    const std::string bytes = Store([&](platform::Archive& archive) { settings.Serialize(relocator, archive, saving); });
    CWizardSettings read;
    TaggedContext loading(5);
    Load(bytes, [&](platform::Archive& archive) { read.Serialize(relocator, archive, loading); });
    EXPECT_EQ(read.instruments, settings.instruments);
    ASSERT_EQ(read.periodTypes.size(), 1u);
    EXPECT_EQ(read.periodTypes[0], settings.periodTypes[0]);
    EXPECT_EQ(read.periodTypes[0].periods[1].second.itemId, 106u);
    EXPECT_EQ(read.periodTypes[0].periods[1].firstTenor, 2u);
    EXPECT_EQ(read.fieldSet, 2);
    EXPECT_TRUE(read.gridOptions.TestOption(nsDisplayOptions::CGrid::kGridLines));
    EXPECT_EQ(read.collapseMacros.GetPictureId(), 4);
    EXPECT_EQ(read.layout.GetSheetName(), L"Prices");
    EXPECT_EQ(read.layout.GetOrientation(), 0);
    EXPECT_EQ(read.accountId, 7);

    // Another tag, or a period of version 9, is a bad schema.
    for (const std::string& bad :
         {Store([](platform::Archive& archive) { ReadWriteClassTag(archive, "PSWDefaultSettings", 2); }),
          Store([](platform::Archive& archive) { ReadWriteClassTag(archive, "PSWSavedPeriod", 9); })})
    {
        EXPECT_THROW(Load(bad,
                          [&](platform::Archive& archive) {
                              CWizardSettings other;
                              CSavedPeriod period;
                              if (bad.find("PSWDefault") != std::string::npos)
                                  other.Serialize(relocator, archive, loading);
                              else
                                  period.Serialize(archive);
                          }),
                     platform::ArchiveError);
    }
}

TEST(WizardSettings, OlderSavedPeriodsReadWithTheirMissingFieldsZero)
{
    // Version 3 has no tenor codes; version 1 neither a rolling flag nor a
    // rolling base.
    const auto older = [](uint32_t version) {
        return Store([version](platform::Archive& archive) {
            ReadWriteClassTag(archive, "PSWSavedPeriod", version);
            archive << uint32_t{9} << uint32_t{103};
            archive.WriteWideString(L"D3");
            archive << uint32_t{0} << uint32_t{0};
            archive.WriteWideString(L"");
            archive << uint32_t{4};
            if (version >= 2)
                archive << true;
            if (version >= 3)
                archive << uint32_t{101};
            archive << uint32_t{0xEEEEEEEE};
        });
    };
    CSavedPeriod third;
    third.firstTenor = 5;
    Load(older(3), [&](platform::Archive& archive) { third.Serialize(archive); });
    EXPECT_EQ(third.first.itemId, 103u);
    EXPECT_EQ(third.first.name, L"D3");
    EXPECT_EQ(third.marketDepth, 4u);
    EXPECT_TRUE(third.rolling);
    EXPECT_EQ(third.rollingBase, 101u);
    EXPECT_EQ(third.firstTenor, 0u);
    EXPECT_EQ(third.secondTenor, 0u);

    CSavedPeriod first;
    first.rolling = true;
    Load(older(1), [&](platform::Archive& archive) { first.Serialize(archive); });
    EXPECT_FALSE(first.rolling);
    EXPECT_EQ(first.rollingBase, 0u);
    EXPECT_EQ(first.marketDepth, 4u);
}

// A market depth read from a workbook is brought into the range a period can
// be given, so no stored number decides how many rows a sheet is built with.
TEST(WizardSettings, StoredMarketDepthsAreBroughtIntoRange)
{
    const struct
    {
        uint32_t stored, period, type;
    } cases[] = {{4, 4, 4}, {0, 1, 0}, {99, 99, 99}, {100, 99, 99}, {2000000, 99, 99}, {4294967295u, 99, 99}};
    for (const auto& c : cases)
    {
        CSavedPeriodType saved;
        saved.sequenceId = 9;
        saved.defaultMarketDepth = c.stored;
        saved.periods.emplace_back();
        saved.periods.back().marketDepth = c.stored;
        const std::string bytes = Store([&](platform::Archive& archive) { saved.Serialize(archive); });
        CSavedPeriodType read;
        Load(bytes, [&](platform::Archive& archive) { read.Serialize(archive); });
        ASSERT_EQ(read.periods.size(), 1u);
        EXPECT_EQ(read.periods[0].marketDepth, c.period) << c.stored;
        EXPECT_EQ(read.defaultMarketDepth, c.type) << c.stored;
    }
}

TEST(WizardSettings, RollingPeriodsMoveOnAsTheSequenceDid)
{
    const std::unique_ptr<CSequence> days = DailySequence();
    CSavedPeriod rolling;
    rolling.first = {9, 112, L"D12"};
    rolling.marketDepth = 3;
    rolling.rolling = true;
    rolling.rollingBase = 110;
    CSavedPeriod fixed;
    fixed.first = {9, 105, L"old name"};
    fixed.second = {9, 106, L"D6"};
    fixed.marketDepth = 2;
    CSavedPeriod lost = rolling;
    lost.first.itemId = 119; // moved beyond the sequence's last item
    CSavedPeriod unknown = rolling;
    unknown.first.itemId = 555;

    CPeriodType owner(9, L"Days", 7);
    std::vector<std::unique_ptr<CPeriod>> periods;
    RebuildPeriods(periods, {rolling, fixed, lost, unknown}, owner, *days, Noon(12));
    ASSERT_EQ(periods.size(), 2u);
    EXPECT_EQ(periods[0]->GetFirstItem().GetItemId(), 114u);
    EXPECT_EQ(periods[0]->GetFirstItem().GetPosition(), 14u);
    EXPECT_EQ(periods[0]->GetMarketDepth(), 3u);
    EXPECT_EQ(periods[0]->GetRollingBase(), 112u);
    EXPECT_EQ(periods[0]->GetOwner(), &owner);
    EXPECT_EQ(periods[1]->GetName(), L"old name x D6");
    EXPECT_EQ(periods[1]->GetRollingBase(), 112u);
    EXPECT_FALSE(periods[1]->IsRolling());

    // A server time in no item rebuilds nothing.
    RebuildPeriods(periods, {rolling, fixed}, owner, *days, CSystemTime(2025, 6, 0, 1, 0, 0, 0, 0));
    EXPECT_TRUE(periods.empty());
}

TEST(WizardPeriods, CopiesDepthsAndLocators)
{
    const CPeriodType type = MonthsType();
    EXPECT_EQ(type.GetDefaultMarketDepth(), 3u);
    EXPECT_EQ(type.GetMaxDepth(), 5u);
    EXPECT_EQ(&type.GetMaxDepthPeriod(), &type.GetPeriod(1));

    CPeriodType copy;
    copy = type;
    ASSERT_EQ(copy.GetPeriodCount(), 3u);
    EXPECT_EQ(copy.GetPeriod(1).GetOwner(), &copy);
    EXPECT_EQ(copy.GetPeriod(1).GetSecondItem().GetName(), L"D6");
    EXPECT_EQ(copy.GetName(), L"Days");
    EXPECT_EQ(copy.GetAccountId(), 7);

    CPeriodType appended(9, L"x", 1);
    appended.AppendPeriods(type);
    appended.AppendPeriods(appended);
    EXPECT_EQ(appended.GetPeriodCount(), 6u);
    EXPECT_EQ(appended.GetDefaultMarketDepth(), 3u);

    CInstLocator locator(40, 0, 0, 77, 78);
    CPeriodType(9, L"none", 1).FillLocator(locator);
    EXPECT_EQ(locator.GetFlags(), 1u);
    EXPECT_EQ(locator.GetFirstSequenceId(), 9u);
    EXPECT_EQ(locator.GetSecondSequenceId(), 9u);
    EXPECT_EQ(locator.GetFirstItemId(), 77u);
    EXPECT_EQ(locator.GetSecondItemId(), 78u);
    type.FillLocator(locator);
    EXPECT_EQ(locator, CInstLocator(40, 0x105, 9, 103, 0));
    CInstLocator spread;
    type.GetPeriod(1).FillLocator(spread, 40, 9);
    EXPECT_EQ(spread, CInstLocator(40, 0x20D, 9, 104, 106));

    EXPECT_THROW(CPeriodType().GetMaxDepth(), std::logic_error);
    // Nothing to check an instrument against without a session: it has
    // every period; an invalid locator has none.
    EXPECT_TRUE(InstrumentHasPeriod(nullptr, 7, CInstLocator(40, 0x105, 9, 103, 0)));
    EXPECT_FALSE(InstrumentHasPeriod(nullptr, 7, CInstLocator(40, 0x105, 9, 0, 0)));
}

TEST(WizardTopLevelAttribute, TextRangeAndStoredForm)
{
    CWizardTopLevelAttribute::Register();
    CWizardTopLevelAttribute attribute(1, 2, 40, 7);
    EXPECT_EQ(attribute.GetValue(), L"Top: 1; Left: 2; Bottom: 40; Right: 7");
    attribute.SetValue(L"Top: 9; Left: 9; Bottom: 9; Right: 9");
    EXPECT_EQ(attribute.GetValue(), L"Top: 1; Left: 2; Bottom: 40; Right: 7");
    EXPECT_EQ(attribute.Clone()->GetValue(), attribute.GetValue());

    // Through a cell style, by its class name.
    gridmodel::CGXStyle style;
    style.SetUserAttribute(CWizardTopLevelAttribute::kUserAttributeId, attribute);
    const std::string stored = Store([&](platform::Archive& archive) { style.Write(archive); });
    gridmodel::CGXStyle read;
    Load(stored, [&](platform::Archive& archive) { read.Read(archive); });
    const auto* back =
        dynamic_cast<const CWizardTopLevelAttribute*>(read.GetUserAttribute(CWizardTopLevelAttribute::kUserAttributeId));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetBottom(), 40);
    EXPECT_EQ(back->GetValue(), attribute.GetValue());

    // Version 2 keeps the range it had.
    CWizardTopLevelAttribute fresh;
    Load(Store([](platform::Archive& archive) { archive << int32_t{2} << int32_t{5} << int32_t{6} << int32_t{7}
                                                        << int32_t{8}; }),
         [&](platform::Archive& archive) { fresh.Serialize(archive); });
    EXPECT_EQ(fresh.GetTop(), 0);
    EXPECT_EQ(fresh.GetValue(), L"Top: 0; Left: 0; Bottom: 0; Right: 0");
}
