#pragma once
// The wizard's last page: a tree of what will be built (instruments, their
// period types and periods, red where an instrument cannot show them), a
// live preview of the sheet, and the sheet's name.

#include <string>

#include "ui/dialogs/BaseWizardDialog.h"

class CKXTreeCtrl;
class CZentryDoc;

namespace nsWorkbookWiz
{
class CPriceSheetWizard;

class COverallSelectionPage : public CBaseWizardPage
{
public:
    static constexpr uint32_t kTemplateId = 199;
    static constexpr int kTree = 1546;
    static constexpr int kName = 1132;
    static constexpr int kPreviewArea = 1591;
    static constexpr uint32_t kRed = 255;
    static constexpr uint32_t kBlack = 0;
    static constexpr const wchar_t* kNameTaken =
        L"You cannot give this sheet the same name as another sheet in the same workbook.";

    COverallSelectionPage(CPriceSheetWizard& wizard, CZentryDoc* document);
    ~COverallSelectionPage() override;

    std::wstring GetTitle() const override { return L"Overview and Sample Layout"; }
    std::wstring GetDescription() const override
    {
        return L"This page provides an overview of the price sheet you have created\r\n"
               L"The sample grid shows how your finished price sheet will look.\r\n"
               L"You can optionally provide a name for your price sheet or go back and alter your selections.";
    }

    bool OnSetActive() override;
    int OnWizardBack() override;
    int OnWizardNext() override;
    bool OnWizardFinish() override;

    // Refills the tree from the wizard's choices.
    void FillTree();
    // Refuses a name another sheet of the workbook has; stores it otherwise.
    bool CheckName();
    CKXTreeCtrl* GetTree() const { return m_tree; }

protected:
    bool OnInitDialog() override;

private:
    CPriceSheetWizard& m_wizard;
    CZentryDoc* m_document;
    CKXTreeCtrl* m_tree = nullptr;
};
}
