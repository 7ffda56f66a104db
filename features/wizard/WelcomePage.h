#pragma once
// The wizard's first page: which axis carries the instruments, the collapse
// picture, the split option, the buttons of the field set-up and
// cell-formatting dialogs, and a sample grid of the orientation.

#include <memory>
#include <string>

#include "ui/dialogs/BaseWizardDialog.h"

class CPictureCtrl;
class CZentryDoc;
class CZentryPicture;

namespace nsWorkbookWiz
{
class CPriceSheetWizard;
class CSampleOrientation;

class CWelcomePage : public CBaseWizardPage
{
public:
    static constexpr uint32_t kTemplateId = 189;
    enum EControl : int
    {
        kInstrumentsDown = 1562,
        kPeriodsDown = 1563,
        kShowCollapse = 1500,
        kChoosePicture = 1584,
        kPicture = 1585,
        kSplit = 1501,
        kFields = 1636,
        kFormats = 1637,
        kSampleFrame = 1596,
    };
    static constexpr int kSampleId = 20001;
    static constexpr const wchar_t* kDefaultPictureName = L"WorkbookWizExpand2";
    static constexpr uint32_t kDefaultPictureImage = 204;

    CWelcomePage(CPriceSheetWizard& wizard, CZentryDoc* document, bool gatewayServer);
    ~CWelcomePage() override;

    void SetEditing(bool editing) { m_editing = editing; }
    std::wstring GetTitle() const override;
    std::wstring GetDescription() const override;

    bool OnSetActive() override;
    int OnWizardNext() override;
    bool OnWizardFinish() override;

    CSampleOrientation* GetSample() const { return m_sample; }
    const std::shared_ptr<CZentryPicture>& GetChosenPicture() const { return m_picture; }
    // Hands the choices to the wizard.
    void StoreChoices();

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnDestroy() override { m_picture.reset(); }

private:
    void LoadDefaultPicture();
    void ShowPicture(std::shared_ptr<CZentryPicture> picture);
    void ChoosePicture();
    void OnShowCollapse();
    void OnSplit();
    void Relabel(int orientation);

    CPriceSheetWizard& m_wizard;
    CZentryDoc* m_document;
    bool m_gatewayServer;
    bool m_editing = false;
    std::shared_ptr<CZentryPicture> m_picture;
    CSampleOrientation* m_sample = nullptr;
    CPictureCtrl* m_pictureCtrl = nullptr;
};
}
