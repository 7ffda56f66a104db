#pragma once
// The dialog with which the user chooses the rows to add to the mass order
// entry grid: instruments (with their periods) under an account, each with
// a number of rows, listed in the order added. The instrument chooser with
// periods sits in the dialog and tells it when its choice changes.
// Window thread only.

#include "features/instruments/InstSelectPeriodDlg.h"
#include "grid/objects/InstSelectionFollower.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ListCtrl.h"
#include "platform/gui/SpinButtonCtrl.h"
#include "records/InstLocator.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CInterestContext;

// One choice of the dialog (never persisted).
struct MassOrderEntrySelection
{
    int32_t accountId = 0;
    CInstLocator locator;
    int32_t rows = 1;
    int32_t firstPeriod = 0;
    int32_t secondPeriod = 0;
};

class CMassOrderEntrySelectionDlg : public gui::CDialog, public CAbstractInstSelectionDlg::IListener
{
public:
    static constexpr uint32_t kTemplateId = 70;
    static constexpr int kRowsEdit = 1277;
    static constexpr int kChooserPlace = 1388;
    static constexpr int kSelectionList = 1180;
    static constexpr int kAddButton = 1110;
    static constexpr int kRemoveButton = 1006;
    static constexpr int kRowsSpin = 1193;
    static constexpr int kInterestType = 106;
    static constexpr uint32_t kMinRows = 1;
    static constexpr uint32_t kMaxRows = 2000;
    static constexpr int32_t kPriceFeedEngine = 5;
    // The lowest minor version number of a server whose accounts may be chosen.
    static constexpr uint32_t kMinServerMinor = 2;
    static constexpr const wchar_t* kRowCountTitle = L"Invalid Row Count";

    CMassOrderEntrySelectionDlg(CInterestContext& context, QWidget* parent);

    const std::vector<MassOrderEntrySelection>& GetSelections() const noexcept { return m_selections; }
    CInstSelectPeriodDlg& GetChooser() noexcept { return m_chooser; }
    gui::CListCtrl& GetList() noexcept { return m_list; }

    // The chooser's choice changed: Add follows it; an activated tradable
    // choice is added at once.
    void OnSelectionChanged(bool valid, bool activated) override;
    void OnAdd();
    // Appends a choice and shows it.
    void AddSelection(const MassOrderEntrySelection& selection);
    // Removes the choices of the selected list items.
    void OnRemove();
    // Whether the chooser's choice can be added now.
    bool CanAdd() const;

    // Reads a rows text: an optional sign, then decimal digits and nothing
    // else, wrapping round 2^32; nothing for any other text.
    static std::optional<uint32_t> ReadRowCount(const std::wstring& text);
    // Whether an account on a server of that version number can be chosen.
    static bool IsServerVersionUsable(uint32_t version) noexcept;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    // OK only with a choice.
    void OnOK() override;

private:
    void Refill();
    void EnableButtons();

    CInterestContext& m_context;
    CInstSelectPeriodDlg m_chooser;
    gui::CListCtrl m_list;
    gui::CSpinButtonCtrl m_spin;
    std::vector<MassOrderEntrySelection> m_selections;
    bool m_addEnabled = false;
    // Shows a session afresh in the chooser when its static data changes.
    std::unique_ptr<CInstSelectionFollower> m_follower;
};
