#pragma once
// The properties dialog of a group control object: the account and group
// (chosen in the nested instrument selection pane) and the fields (in the
// nested field list pane, over a copy of the object's fields). After OK the
// object reads them and builds its replacement; Cancel changes nothing.

#include <cstdint>
#include <memory>
#include <optional>

#include "grid/interests/GroupCtrlInterest.h"
#include "grid/interests/ServerDetailsInterestFieldList.h"
#include "grid/objects/FieldListDlg.h"
#include "grid/objects/InstSelectionPane.h"
#include "platform/gui/Dialog.h"
#include "ui/InterestFieldList.h"

class CEditGroupCtrlInterest : public gui::CDialog, public IInstSelectionPane::IListener
{
public:
    static constexpr uint32_t kTemplateId = 242;
    static constexpr int kFieldPlaceholder = 1089;
    static constexpr int kSelectionPlaceholder = 1087;
    static constexpr uint32_t kNoFieldString = 301;

    CEditGroupCtrlInterest(Zentry::ServerConnection::COrdoCollection* sessions,
                           const CServerDetailsInterestFieldList& fields, const CInterestFieldList& catalogue,
                           const CGroupCtrlInterest& object, QWidget* parent, gridmodel::CGXGridCore* grid);
    ~CEditGroupCtrlInterest() override;

    int32_t GetSelectedAccount() const;
    std::optional<IInstSelectionPane::CGroupChoice> GetSelectedGroup() const;
    const CServerDetailsInterestFieldList& GetFields() const noexcept { return m_Fields; }
    CFieldListDlg& GetFieldPane() noexcept { return *m_FieldPane; }

    // IInstSelectionPane::IListener.
    void OnSelectionChanged(bool valid) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    gridmodel::CGXGridCore* m_grid;
    const CGroupCtrlInterest& m_object;
    CServerDetailsInterestFieldList m_Fields;
    std::unique_ptr<IInstSelectionPane> m_Selector;
    std::unique_ptr<CFieldListDlg> m_FieldPane;
};

// The group control object's properties editor over this dialog; the
// program installs it (CGroupCtrlInterest::SetPropertiesEditor).
class CGroupCtrlPropertiesEditor : public CGroupCtrlInterest::IPropertiesEditor
{
public:
    bool Edit(Zentry::ServerConnection::COrdoCollection* sessions, const CInterestFieldList& catalogue,
              CServerDetailsInterestFieldList& fields, const CGroupCtrlInterest& object, void* parent,
              gridmodel::CGXGridCore* grid, CChoice& choice) override;
};
