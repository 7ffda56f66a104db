#include "features/wizard/WelcomePage.h"

#include "app/shell/ZentryDoc.h"
#include "features/wizard/CellFormattingPage.h"
#include "features/wizard/FieldSetupDlg.h"
#include "features/wizard/PriceSheetWizard.h"
#include "features/wizard/SampleGridBase.h"
#include "grid/views/PictureCtrl.h"
#include "grid/views/PictureManagementDlg.h"
#include "grid/views/ZentryPicture.h"
#include "grid/views/ZentryPictureReg.h"
#include "settings/ConfigurationFolder.h"

namespace nsWorkbookWiz
{
namespace
{
constexpr int kWelcomePictureKind = 2;

CZentryPictureReg* PicturesOf(CZentryDoc* document)
{
    return document ? dynamic_cast<CZentryPictureReg*>(&document->GetPictures()) : nullptr;
}
}

CWelcomePage::CWelcomePage(CPriceSheetWizard& wizard, CZentryDoc* document, bool gatewayServer)
    : CBaseWizardPage(kTemplateId, false), m_wizard(wizard), m_document(document), m_gatewayServer(gatewayServer)
{
}

CWelcomePage::~CWelcomePage() = default;

std::wstring CWelcomePage::GetTitle() const { return L"Welcome to the Price Sheet Wizard"; }

std::wstring CWelcomePage::GetDescription() const
{
    return L"This wizard will guide you through the process of creating a price sheet.\r\n"
           L"On this page you need to provide some information on your intended layout.";
}

bool CWelcomePage::OnInitDialog()
{
    m_pictureCtrl = new CPictureCtrl;
    if (!SubclassDlgItem(kPicture, *m_pictureCtrl))
    {
        delete m_pictureCtrl;
        m_pictureCtrl = nullptr;
    }
    CBaseWizardPage::OnInitDialog();
    if (QWidget* choose = GetDlgItem(kChoosePicture))
        choose->setEnabled(false);
    if (QWidget* frame = GetDlgItem(kSampleFrame))
    {
        m_sample = new CSampleOrientation(this);
        gui::SetDlgCtrlID(m_sample, kSampleId);
        // Inside the frame's border and below its caption.
        m_sample->setGeometry(frame->contentsRect().translated(frame->pos()).adjusted(4, 4, -4, -4));
        m_sample->Initialise();
        m_sample->StyleAll(m_wizard.GetGridStyle());
        m_sample->show();
    }

    if (m_wizard.HasSettings())
    {
        const CWizardSettings settings = m_wizard.GetSettings();
        const int32_t pictureId = settings.collapseMacros.GetPictureId();
        if (pictureId == nsDisplayOptions::CCollapseMacros::kNoPicture)
            LoadDefaultPicture();
        else if (CZentryPictureReg* pictures = PicturesOf(m_document))
            if (auto picture = pictures->Lookup(pictureId))
            {
                ShowPicture(picture);
                gui::CheckDlgButton(this, kShowCollapse, settings.collapseMacros.GetUsePicture() ? 1 : 0);
                if (QWidget* choose = GetDlgItem(kChoosePicture))
                    choose->setEnabled(true);
            }
        int orientation = settings.layout.GetOrientation();
        if (m_wizard.GetSplitSheet())
        {
            gui::CheckDlgButton(this, kShowCollapse, 0);
            for (const int id : {static_cast<int>(kShowCollapse), static_cast<int>(kChoosePicture),
                                 static_cast<int>(kInstrumentsDown)})
                if (QWidget* control = GetDlgItem(id))
                    control->setEnabled(false);
            gui::CheckDlgButton(this, kSplit, 1);
            gui::CheckDlgButton(this, kPeriodsDown, 1);
            orientation = 1;
        }
        else
            gui::CheckDlgButton(this, orientation == 1 ? kPeriodsDown : kInstrumentsDown, 1);
        Relabel(orientation);
        if (m_editing)
            if (QWidget* split = GetDlgItem(kSplit))
                split->setEnabled(false);
    }
    else
    {
        LoadDefaultPicture();
        gui::CheckDlgButton(this, kPeriodsDown, 1);
        Relabel(1);
    }
    SetComplete(true);
    return true;
}

void CWelcomePage::LoadDefaultPicture()
{
    CZentryPictureReg* pictures = PicturesOf(m_document);
    if (!pictures)
        return;
    auto picture = pictures->FindByName(kDefaultPictureName);
    if (!picture)
    {
        const std::wstring path = GetApplicationFolder() + L"WorkbookWiz/Expand2.bmp";
        picture = pictures->AddFromFile(kDefaultPictureName, path, kWelcomePictureKind);
        if (!picture)
        {
            picture = pictures->Create(kDefaultPictureName, kWelcomePictureKind);
            if (picture && !picture->LoadFromResource(kDefaultPictureImage))
            {
                pictures->Remove(picture->GetId());
                picture.reset();
            }
        }
    }
    if (!picture)
        return;
    ShowPicture(picture);
    gui::CheckDlgButton(this, kShowCollapse, m_wizard.GetCollapseMacros().GetUsePicture() ? 1 : 0);
    if (QWidget* choose = GetDlgItem(kChoosePicture))
        choose->setEnabled(true);
}

void CWelcomePage::ShowPicture(std::shared_ptr<CZentryPicture> picture)
{
    m_picture = std::move(picture);
    if (m_pictureCtrl)
    {
        m_pictureCtrl->SetPicture(m_picture);
        m_pictureCtrl->update();
    }
}

void CWelcomePage::Relabel(int orientation)
{
    if (m_sample)
        m_sample->SetOrientation(orientation);
}

void CWelcomePage::ChoosePicture()
{
    CZentryPictureReg* pictures = PicturesOf(m_document);
    if (!pictures)
        return;
    CPictureManagementDlg dialog(*pictures, this);
    if (dialog.DoModal() == gui::IDOK && dialog.GetChosenPicture())
        ShowPicture(dialog.GetChosenPicture());
}

void CWelcomePage::OnShowCollapse()
{
    const bool checked = gui::IsDlgButtonChecked(this, kShowCollapse) != 0;
    if (checked && !m_picture)
    {
        ChoosePicture();
        if (!m_picture)
        {
            gui::CheckDlgButton(this, kShowCollapse, 0);
            m_wizard.GetCollapseMacros().SetUsePicture(false);
            return;
        }
    }
    m_wizard.GetCollapseMacros().SetUsePicture(checked);
    for (const int id : {static_cast<int>(kPicture), static_cast<int>(kChoosePicture)})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(checked);
    if (m_pictureCtrl)
        m_pictureCtrl->update();
}

void CWelcomePage::OnSplit()
{
    if (gui::IsDlgButtonChecked(this, kSplit))
    {
        gui::CheckDlgButton(this, kShowCollapse, 0);
        gui::CheckDlgButton(this, kPeriodsDown, 1);
        gui::CheckDlgButton(this, kInstrumentsDown, 0);
        for (const int id : {static_cast<int>(kShowCollapse), static_cast<int>(kChoosePicture),
                             static_cast<int>(kInstrumentsDown)})
            if (QWidget* control = GetDlgItem(id))
                control->setEnabled(false);
        Relabel(1);
        return;
    }
    for (const int id :
         {static_cast<int>(kShowCollapse), static_cast<int>(kChoosePicture), static_cast<int>(kInstrumentsDown)})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(true);
}

bool CWelcomePage::OnCommand(int id, int code)
{
    switch (id)
    {
    case kInstrumentsDown:
        Relabel(0);
        return true;
    case kPeriodsDown:
        Relabel(1);
        return true;
    case kShowCollapse:
        OnShowCollapse();
        return true;
    case kChoosePicture:
        ChoosePicture();
        return true;
    case kSplit:
        OnSplit();
        return true;
    case kFields:
    {
        CFieldSetupDlg dialog(m_wizard, gui::IsDlgButtonChecked(this, kInstrumentsDown) != 0, m_gatewayServer, this);
        dialog.DoModal();
        return true;
    }
    case kFormats:
    {
        CCellFormattingPage dialog(m_wizard, this);
        dialog.DoModal();
        if (m_sample)
            m_sample->StyleAll(m_wizard.GetGridStyle());
        return true;
    }
    default:
        return CBaseWizardPage::OnCommand(id, code);
    }
}

bool CWelcomePage::OnSetActive()
{
    if (m_sample)
        m_sample->StyleAll(m_wizard.GetGridStyle());
    return CBaseWizardPage::OnSetActive();
}

void CWelcomePage::StoreChoices()
{
    m_wizard.GetLayoutOption().SetOrientation(gui::IsDlgButtonChecked(this, kInstrumentsDown) ? 0 : 1);
    nsDisplayOptions::CCollapseMacros& collapse = m_wizard.GetCollapseMacros();
    if (gui::IsDlgButtonChecked(this, kShowCollapse) && m_picture)
    {
        collapse.SetPictureId(m_picture->GetId());
        collapse.SetUsePicture(true);
    }
    else
    {
        collapse.ResetPictureId();
        collapse.SetUsePicture(false);
    }
    m_wizard.SetSplitSheet(gui::IsDlgButtonChecked(this, kSplit) != 0);
}

int CWelcomePage::OnWizardNext()
{
    StoreChoices();
    return CBaseWizardPage::OnWizardNext();
}

bool CWelcomePage::OnWizardFinish()
{
    StoreChoices();
    return CBaseWizardPage::OnWizardFinish();
}
}
