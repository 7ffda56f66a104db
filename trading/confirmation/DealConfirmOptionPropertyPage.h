#pragma once
// The deal confirmation page of the options sheet: how the user is told of
// deals ("None" or "Deals as List") and, through its filter button, the deal
// filter. The page works on copies of the settings' values; the filter
// dialog edits a copy of those and hands it back only on OK. The settings
// change when the page is applied, and only when something changed.

#include <cstdint>

#include "settings/OptionPropertyPage.h"
#include "platform/gui/ComboBox.h"
#include "trading/confirmation/DealConfirmFilterDlg.h"

class CDealConfirmSettings;
class IInstrumentTreeServices;
namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class CDealConfirmOptionPropertyPage : public COptionPropertyPage
{
public:
    static constexpr uint32_t kTemplateId = 142;
    static constexpr int kTypeCombo = 1349;
    static constexpr int kFilterButton = 1357;
    static constexpr const wchar_t* kNoneText = L"None";
    static constexpr const wchar_t* kDealsAsListText = L"Deals as List";

    // sessions serve the filter dialog (null: the filter button is
    // disabled); trees its instrument tree (may be null).
    CDealConfirmOptionPropertyPage(CDealConfirmSettings& settings, Zentry::ServerConnection::COrdoCollection* sessions,
                                   IInstrumentTreeServices* trees);

    bool IsModified() const override { return m_modified; }
    void Commit() override;

    // Runs the filter dialog over a copy of the page's filter values; true
    // when it ended with OK and the page took the copy back.
    bool RunFilter();

    uint32_t GetConfirmType() const noexcept { return m_type; }
    const CDealConfirmFilterDlg::CValues& GetFilterValues() const noexcept { return m_filter; }
    gui::CComboBox& GetTypeCombo() noexcept { return m_types; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;

private:
    void Changed();

    CDealConfirmSettings& m_settings;
    Zentry::ServerConnection::COrdoCollection* m_sessions;
    IInstrumentTreeServices* m_trees;
    uint32_t m_type;
    CDealConfirmFilterDlg::CValues m_filter;
    bool m_modified = false;
    gui::CComboBox m_types;
};
