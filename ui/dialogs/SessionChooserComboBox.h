#pragma once
// A drop-down list of the connected server sessions, one entry per session in
// ascending account id: the account's name, and the text the session's
// trading database keeps for it in parentheses when there is one. It maps
// list positions to account ids.

#include <cstdint>
#include <vector>

#include "platform/gui/ComboBox.h"
#include "ui/KitSessions.h"

class CSessionChooserComboBox : public gui::CComboBox
{
public:
    explicit CSessionChooserComboBox(const IKitSessionMap& sessions, QWidget* parent = nullptr);

    // Lists the sessions and selects the wanted account's entry, else the first.
    void Fill(int32_t wantedAccountId);
    // The account id of the selected entry; 0 when nothing is selected.
    int32_t GetSelectedAccountId() const;

private:
    const IKitSessionMap& m_sessions;
    std::vector<int32_t> m_accountIds;
};
