#pragma once
// Names a user instrument list: "Create List" for a list without a name,
// "Rename list" otherwise. OK with an empty name or a name another list of
// the source has (exactly) is told and the dialog stays; the list's own
// name closes without a change; any other name is given to the list.

#include "platform/gui/Dialog.h"

#include <memory>

class CInstrumentList;
class CListScrollingSource;

class CListNamingDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 283;
    static constexpr int kNameEdit = 1137;
    static constexpr const wchar_t* kEmptyNameText = L"You must enter a name for the list";
    static constexpr const wchar_t* kNameTakenText =
        L"The name you have entered is already in use. Please choose a different name.";

    CListNamingDlg(CListScrollingSource& source, std::shared_ptr<CInstrumentList> list, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CListScrollingSource& m_source;
    std::shared_ptr<CInstrumentList> m_list;
};
