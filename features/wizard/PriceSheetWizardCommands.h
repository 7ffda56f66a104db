#pragma once
// The workbook frame's price sheet wizard commands: a new price sheet
// (32998), editing the current one (32999), a new one from the current one
// (33032) and a new workbook of one price sheet (33001). Each finds the
// session to build for, runs the wizard for the document and that session's
// account, and on Finish builds the sheet (a grid sheet, or a split sheet
// with one pane per period type) and keeps the wizard's settings with it.
// Window thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CBaseSheet;
class CZentryWorkbookFrame;
struct CModuleParts;

namespace nsWorkbookWiz
{
class CPriceSheetWizard;
class CWizardSettings;

class CPriceSheetWizardCommands
{
public:
    enum ECommand : unsigned
    {
        kNewPriceSheet = 32998,
        kEditPriceSheet = 32999,
        kCopyPriceSheet = 33032,
        kNewWorkbookFromWizard = 33001,
    };
    static constexpr const wchar_t* kCaption = L"Price Sheet Wizard";
    static constexpr const wchar_t* kChangesLost = L"Changes to the workbook will be lost. Continue?";

    explicit CPriceSheetWizardCommands(CZentryWorkbookFrame& frame) : m_frame(frame) {}
    virtual ~CPriceSheetWizardCommands() = default;

    // 32998 and 33001 always; 32999 and 33032 while the current sheet is a
    // price sheet (editing not in a linked workbook while design mode may
    // not be switched on).
    bool IsEnabled(unsigned id) const;
    void Run(unsigned id);

    // Runs the wizard for the sheet (none: a new sheet from defaults); a
    // copy leaves the sheet as it is and adds a new one. True when a sheet
    // was built.
    bool RunWizard(CBaseSheet* sheet, bool copy);
    // The new workbook of one price sheet.
    void NewWorkbookFromWizard();

    // The frame's program-wide commands: installed into the module's parts.
    static void Install(CModuleParts& parts);

protected:
    // The ids of the accounts that have a session.
    virtual std::vector<int32_t> GetSessionAccounts() const;
    // The account the user picks among the sessions; none when cancelled.
    virtual std::optional<int32_t> ChooseAccount();
    // What the frame does when a command needs a session and there is none:
    // its account manager or connect command.
    virtual void RunConnect();
    // The frame's context allows design mode.
    virtual bool IsDesignModeAllowed() const;
    virtual std::unique_ptr<CPriceSheetWizard> MakeWizard(int32_t accountId);
    // Runs the wizard's pages; answers its exit code.
    virtual int RunPages(CPriceSheetWizard& wizard, bool editing);

private:
    // The settings kept with the sheet, or null.
    static const CWizardSettings* SavedSettingsOf(const CBaseSheet* sheet);
    std::optional<int32_t> FindAccount(const CWizardSettings* saved);
    std::wstring UniqueSheetName(const std::wstring& name) const;
    bool BuildSplit(CPriceSheetWizard& wizard, CBaseSheet* old);
    bool BuildGrid(CPriceSheetWizard& wizard, CBaseSheet* sheet, bool copy);

    CZentryWorkbookFrame& m_frame;
};
}
