#pragma once
// The modal dialog in which the user picks a range of periods of one
// sequence: a "from" period, a "to" period and, where allowed, whether the
// range rolls with the current period. It remembers the user's last choice
// per sequence under "Sequence Range Defaults\<sequence id>" of the
// settings registry ("From" and "To" list positions, "Rolling").

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Exception.h"
#include "platform/gui/Dialog.h"

class CInstCollection;
class CRegistryEx;
class CSequence;
class CSequenceItem;
class QListWidget;
namespace platform
{
class ISystemClock;
}

// A sequence whose periods the range filter cannot offer.
class XRangeFiltersConfigurationError : public kx::_std_exception<std::runtime_error>
{
public:
    using kx::_std_exception<std::runtime_error>::_std_exception;
};

class CCreatePeriodRangeDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 6000;
    static constexpr int kFromListId = 7000;
    static constexpr int kToListId = 7001;
    static constexpr int kRollingId = 7048;
    static constexpr const wchar_t* kDefaultsKey = L"Sequence Range Defaults\\";
    static constexpr const wchar_t* kConfigurationCaption = L"Ordo Configuration Error";
    static constexpr const wchar_t* kConfigurationAdvice = L".\nVerify sequence configuration in Paxbuild tool.";
    static constexpr const wchar_t* kNoCurrentPeriodText =
        L"The sequence has no current or later period, so a rolling range cannot be made from it.\n"
        L"Clear \"Rolling\" to choose a fixed range.";

    // The range the dialog reads and, on OK, fills; offsets -1 when it does
    // not roll.
    struct CRange
    {
        uint32_t sequenceId = 0;
        uint32_t fromItemId = 0;
        uint32_t toItemId = 0;
        bool rolling = false;
        int32_t fromOffset = -1;
        int32_t toOffset = -1;
    };

    // Which periods may start and end a range; either test may throw
    // XRangeFiltersConfigurationError.
    class IRangeFilter
    {
    public:
        virtual ~IRangeFilter() = default;
        virtual void SetRollingMode(bool rolling) = 0;
        virtual bool AcceptFrom(const CSequenceItem& item) = 0;
        virtual bool AcceptTo(const CSequenceItem& item, const CSequenceItem& from) = 0;
    };

    // The registry and the filter may be null (no defaults kept; every
    // period offered).
    CCreatePeriodRangeDlg(std::wstring caption, CRange& range, const CInstCollection* collection,
                          bool rollingAllowed, CRegistryEx* registry, IRangeFilter* filter, QWidget* parent = nullptr);

    // The clock that tells the current period (the system's by default).
    void SetClock(const platform::ISystemClock* clock) { m_clock = clock; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    // Fills a list with the accepted items (the "to" list for the chosen
    // "from" item) and selects the entry of the id; false after a
    // configuration error, which cancels the dialog.
    bool FillList(QListWidget* list, std::vector<uint32_t>& ids, const CSequenceItem* from, uint32_t selectId);
    bool FillToList(uint32_t selectId);
    const CSequence* GetSequence() const;
    const CSequenceItem* SelectedItem(QListWidget* list, const std::vector<uint32_t>& ids) const;
    bool IsRolling() const;
    void UpdateOk();
    void ConfigurationError(const std::exception& error);
    std::wstring DefaultsPath() const;

    std::wstring m_caption;
    CRange& m_range;
    const CInstCollection* m_collection;
    bool m_rollingAllowed;
    CRegistryEx* m_registry;
    IRangeFilter* m_filter;
    const platform::ISystemClock* m_clock = nullptr;
    int m_rememberedFrom = -1;
    int m_rememberedTo = -1;
    int m_rolling = 0;
    QListWidget* m_fromList = nullptr;
    QListWidget* m_toList = nullptr;
    std::vector<uint32_t> m_fromIds;
    std::vector<uint32_t> m_toIds;
    bool m_initialising = false;
    bool m_cancelled = false;
};
