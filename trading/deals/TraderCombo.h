#pragma once
// The trader chooser of the deal filters: a combo box of "<All Traders>"
// and the users of one company over every session of a session collection,
// each with its user id as item data (0: no trader restriction). Window
// thread only.

#include <cstdint>
#include <string>

#include "platform/gui/ComboBox.h"

class CCompanyRecord;
namespace Zentry::ServerConnection
{
class COrdoCollection;
}

class CTraderCombo : public gui::CComboBox
{
public:
    static constexpr const wchar_t* kAllTradersText = L"<All Traders>";

    using gui::CComboBox::CComboBox;

    // Refills the combo with the company's users (none without a company)
    // and selects the (last) entry of the wanted id, else the first entry.
    void Fill(const Zentry::ServerConnection::COrdoCollection& sessions, const CCompanyRecord* company,
              int32_t wantedId);
    // The selected entry's user id; 0 when nothing is selected.
    int32_t GetSelectedId() const;
    std::wstring GetText() const;
};
