#include "features/wizard/WizardSettings.h"

#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"
#include "features/instruments/RollingUtils.h"
#include "features/wizard/PeriodType.h"
#include "platform/framework/Archive.h"
#include "staticdata/instruments/Sequence.h"

#include <algorithm>

namespace nsWorkbookWiz
{
namespace
{
// Every stored locator, period type and period takes at least this many
// bytes: counts are bounded by what remains.
constexpr uint64_t kSmallestRecord = 4;

[[noreturn]] void BadSchema(const platform::Archive& archive)
{
    ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
}

uint32_t ReadCount(platform::Archive& archive)
{
    uint32_t count = 0;
    archive >> count;
    CheckArchiveCount(archive, uint64_t{count} * kSmallestRecord, UINT32_MAX);
    return count;
}

void SerializeItem(platform::Archive& archive, CSavedPeriod::Item& item)
{
    if (archive.IsStoring())
    {
        archive << item.sequenceId << item.itemId;
        archive.WriteWideString(item.name);
        return;
    }
    archive >> item.sequenceId >> item.itemId;
    item.name = archive.ReadAnyString();
}

// The sequence's item at the saved item's position moved on by the offset;
// null when the saved item or the shifted position does not exist.
const CSequenceItem* ShiftedItem(const CSequence& sequence, uint32_t savedItemId, int64_t offset)
{
    const CSequenceItem* item = sequence.GetItems().FindItem(savedItemId);
    if (!item)
        return nullptr;
    const int64_t position = int64_t{item->GetPosition()} + offset;
    if (position < 0 || position > UINT32_MAX)
        return nullptr;
    return sequence.GetItems().GetItemAtPosition(static_cast<uint32_t>(position));
}

int64_t DistanceFromBase(const CSequence& sequence, const CSequenceItem* base, const CSequenceItem& current,
                         uint32_t tenor)
{
    if (!base)
        return 0;
    if (tenor == 0)
        return int64_t{current.GetPosition()} - int64_t{base->GetPosition()};
    return nsRollingUtils::RollingDistance(sequence, base, &current, tenor);
}
}

CSavedPeriod::CSavedPeriod(const CPeriod& period, uint32_t sequenceId)
    : first{sequenceId, period.GetFirstItem().GetItemId(), period.GetFirstItem().GetName()},
      marketDepth(period.GetMarketDepth()), rolling(period.IsRolling()), rollingBase(period.GetRollingBase()),
      firstTenor(period.GetFirstTenor()), secondTenor(period.GetSecondTenor())
{
    if (period.IsSpread())
        second = Item{sequenceId, period.GetSecondItem().GetItemId(), period.GetSecondItem().GetName()};
}

void CSavedPeriod::Serialize(platform::Archive& archive)
{
    const uint32_t version = ReadWriteClassTag(archive, kClassTag, kVersion);
    if (archive.IsStoring())
    {
        SerializeItem(archive, first);
        SerializeItem(archive, second);
        archive << marketDepth << rolling << rollingBase << firstTenor << secondTenor;
        return;
    }
    if (version < 1 || version > kVersion)
        BadSchema(archive);
    SerializeItem(archive, first);
    SerializeItem(archive, second);
    archive >> marketDepth;
    marketDepth = std::clamp(marketDepth, kMinMarketDepth, kMaxMarketDepth);
    rolling = false;
    rollingBase = 0;
    firstTenor = 0;
    secondTenor = 0;
    if (version >= 2)
        archive >> rolling;
    if (version >= 3)
        archive >> rollingBase;
    if (version >= 8)
        archive >> firstTenor >> secondTenor;
}

CSavedPeriodType::CSavedPeriodType(const CPeriodType& type)
    : sequenceId(type.GetSequenceId()), defaultMarketDepth(type.GetDefaultMarketDepth()), name(type.GetName())
{
    for (const auto& period : type.GetPeriods())
        periods.emplace_back(*period, type.GetSequenceId());
}

void CSavedPeriodType::Serialize(platform::Archive& archive)
{
    if (ReadWriteClassTag(archive, kClassTag, kVersion) != kVersion)
        BadSchema(archive);
    if (archive.IsStoring())
    {
        archive << sequenceId << defaultMarketDepth << uint8_t{1};
        archive.WriteWideString(name);
        archive << static_cast<uint32_t>(periods.size());
        for (CSavedPeriod& period : periods)
            period.Serialize(archive);
        return;
    }
    uint8_t flag = 0;
    archive >> sequenceId >> defaultMarketDepth >> flag;
    // 0 stands for a type that has no period yet.
    defaultMarketDepth = std::min(defaultMarketDepth, kMaxMarketDepth);
    name = archive.ReadAnyString();
    const uint32_t count = ReadCount(archive);
    for (uint32_t i = 0; i < count; ++i)
    {
        CSavedPeriod period;
        period.Serialize(archive);
        periods.push_back(std::move(period));
    }
}

void CWizardSettings::Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                                const CSerializationContext& context)
{
    if (ReadWriteClassTag(archive, kClassTag, kVersion) != kVersion)
        BadSchema(archive);
    if (archive.IsStoring())
    {
        int32_t account = accountId;
        if (!relocator.SerializeAccountId(archive, account, context))
            BadSchema(archive);
        archive << fieldSet << static_cast<uint32_t>(instruments.size());
        for (CInstLocator& locator : instruments)
            if (!SerializeInstLocator(archive, locator, context))
                BadSchema(archive);
        archive << static_cast<uint32_t>(periodTypes.size());
        for (CSavedPeriodType& type : periodTypes)
            type.Serialize(archive);
    }
    else
    {
        int32_t account = -1;
        if (!relocator.SerializeAccountId(archive, account, context))
            BadSchema(archive);
        accountId = account;
        archive >> fieldSet;
        const uint32_t instrumentCount = ReadCount(archive);
        for (uint32_t i = 0; i < instrumentCount; ++i)
        {
            CInstLocator locator;
            if (!SerializeInstLocator(archive, locator, context))
                BadSchema(archive);
            instruments.push_back(locator);
        }
        const uint32_t typeCount = ReadCount(archive);
        for (uint32_t i = 0; i < typeCount; ++i)
        {
            CSavedPeriodType type;
            type.Serialize(archive);
            periodTypes.push_back(std::move(type));
        }
    }
    gridStyle.Serialize(archive);
    gridOptions.Serialize(archive);
    collapseMacros.Serialize(archive);
    layout.Serialize(archive);
}

void CWizardSettingsFactory::Install()
{
    static CWizardSettingsFactory factory;
    if (!GetWizardSettingsFactory())
        SetWizardSettingsFactory(&factory);
}

void RebuildPeriods(std::vector<std::unique_ptr<CPeriod>>& periods, const std::vector<CSavedPeriod>& saved,
                    CPeriodType& owner, const CSequence& sequence, const CSystemTime& serverTime)
{
    periods.clear();
    const CSequenceItem* current = sequence.FindItemContaining(serverTime);
    if (!current)
        return;
    for (const CSavedPeriod& period : saved)
    {
        CSequenceItem firstItem;
        CSequenceItem secondItem;
        const bool spread = period.second.itemId != 0;
        if (period.rolling)
        {
            const CSequenceItem* base = sequence.GetItems().FindItem(period.rollingBase);
            try
            {
                const CSequenceItem* first = ShiftedItem(
                    sequence, period.first.itemId, DistanceFromBase(sequence, base, *current, period.firstTenor));
                if (!first)
                    continue;
                firstItem = *first;
                if (spread)
                {
                    const CSequenceItem* second =
                        ShiftedItem(sequence, period.second.itemId,
                                    DistanceFromBase(sequence, base, *current, period.secondTenor));
                    if (!second)
                        continue;
                    secondItem = *second;
                }
            }
            catch (const nsRollingUtils::XInvalidRollingItem&)
            {
                continue;
            }
        }
        else
        {
            firstItem = CSequenceItem(period.first.itemId, period.first.name);
            if (spread)
                secondItem = CSequenceItem(period.second.itemId, period.second.name);
        }
        periods.push_back(std::make_unique<CPeriod>(&owner, firstItem, secondItem, period.marketDepth, period.rolling,
                                                    current->GetItemId(), period.firstTenor, period.secondTenor));
    }
}
}
