#pragma once
// The choices a price sheet was built from, kept with the sheet so that the
// wizard can run on it again: the instruments, the period types with their
// periods as saved, the field set, the display options and the account.
// Rolling periods are rebuilt for the current date when the wizard reopens
// them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "features/wizard/CollapseMacros.h"
#include "features/wizard/Grid.h"
#include "features/wizard/GridStyle.h"
#include "features/wizard/PriceSheetLayout.h"
#include "foundation/SystemTime.h"
#include "grid/workbook/WizardSettings.h"
#include "records/InstLocator.h"

class CSequence;

namespace nsWorkbookWiz
{
class CPeriod;
class CPeriodType;

// One period as saved: its items by sequence id, item id and name only.
class CSavedPeriod
{
public:
    static constexpr const char* kClassTag = "PSWSavedPeriod";
    static constexpr uint32_t kVersion = 8;

    struct Item
    {
        uint32_t sequenceId = 0;
        uint32_t itemId = 0;
        std::wstring name;
        bool operator==(const Item&) const = default;
    };

    CSavedPeriod() = default;
    // The period's fields; the first item's sequence id is the type's.
    CSavedPeriod(const CPeriod& period, uint32_t sequenceId);

    // Version 8 written; 1 to 8 read (the rolling flag from 2, the rolling
    // base from 3, the tenor codes from 8); another version is a bad schema.
    void Serialize(platform::Archive& archive);

    bool operator==(const CSavedPeriod&) const = default;

    Item first;
    Item second;
    uint32_t marketDepth = 0;
    bool rolling = false;
    uint32_t rollingBase = 0;
    uint32_t firstTenor = 0;
    uint32_t secondTenor = 0;
};

class CSavedPeriodType
{
public:
    static constexpr const char* kClassTag = "PSWSavedPeriodType";
    static constexpr uint32_t kVersion = 1;

    CSavedPeriodType() = default;
    explicit CSavedPeriodType(const CPeriodType& type);

    // Version 1 only.
    void Serialize(platform::Archive& archive);

    bool operator==(const CSavedPeriodType&) const = default;

    uint32_t sequenceId = 0;
    uint32_t defaultMarketDepth = 0;
    std::wstring name;
    std::vector<CSavedPeriod> periods;
};

class CWizardSettings : public IWizardSettings
{
public:
    static constexpr const char* kClassTag = "PSWDefaultSettings";
    static constexpr uint32_t kVersion = 1;

    CWizardSettings() = default;
    CWizardSettings(const CWizardSettings&) = default;
    CWizardSettings& operator=(const CWizardSettings&) = default;

    // The tag, the account (through the relocator), the field set, the
    // instruments, the period types and the four display option records.
    // Reading appends to the lists; any wrong tag, version or locator
    // throws the archive's bad-schema error.
    void Serialize(IAccountRelocator& relocator, platform::Archive& archive,
                   const CSerializationContext& context) override;
    std::unique_ptr<IWizardSettings> Clone() const override { return std::make_unique<CWizardSettings>(*this); }

    // Instrument locators of the instrument id only.
    std::vector<CInstLocator> instruments;
    std::vector<CSavedPeriodType> periodTypes;
    int32_t fieldSet = 0;
    nsDisplayOptions::CGridStyle gridStyle;
    nsDisplayOptions::CGrid gridOptions;
    nsDisplayOptions::CCollapseMacros collapseMacros;
    nsDisplayOptions::CPriceSheetLayout layout;
    int32_t accountId = 0;
};

// The factory the sheets read stored settings with.
class CWizardSettingsFactory : public IWizardSettingsFactory
{
public:
    std::unique_ptr<IWizardSettings> CreateSettings() override { return std::make_unique<CWizardSettings>(); }
    // Installs the process-wide factory (once; later calls do nothing).
    static void Install();
};

// Rebuilds the saved periods of one period type for the owner, at the
// server time: static periods as saved, rolling ones moved on by as many
// items as the sequence moved on since they were saved. Nothing when no
// item of the sequence holds the server time; a period whose items cannot
// be found is left out.
void RebuildPeriods(std::vector<std::unique_ptr<CPeriod>>& periods, const std::vector<CSavedPeriod>& saved,
                    CPeriodType& owner, const CSequence& sequence, const CSystemTime& serverTime);
}
