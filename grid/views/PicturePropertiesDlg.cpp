#include "grid/views/PicturePropertiesDlg.h"

#include <QAbstractButton>
#include <QButtonGroup>

#include "grid/views/GridDispPicture.h"

namespace
{
using PicRatio = CPictureRatioFormatter;
using PicAlign = CPictureAlignFormatter;
using PicDlg = CPicturePropertiesDlg;

struct CPictureFlagRadio
{
    int id;
    uint32_t flags;
};
constexpr CPictureFlagRadio kHorizontalRadios[] = {
    {PicDlg::kLeftRadio, PicAlign::kLeft}, {PicDlg::kCentreRadio, PicAlign::kCentre}, {PicDlg::kRightRadio, PicAlign::kRight}};
constexpr CPictureFlagRadio kVerticalRadios[] = {
    {PicDlg::kTopRadio, PicAlign::kTop}, {PicDlg::kMiddleRadio, PicAlign::kMiddle}, {PicDlg::kBottomRadio, PicAlign::kBottom}};

// The radio of the flags, else the fallback.
int RadioOfFlags(const CPictureFlagRadio (&radios)[3], uint32_t flags, int fallback)
{
    for (const CPictureFlagRadio& radio : radios)
        if (radio.flags == flags)
            return radio.id;
    return fallback;
}

// The flags of the checked radio, 0 when none is checked.
uint32_t FlagsOfRadios(const QWidget* dialog, const CPictureFlagRadio (&radios)[3])
{
    for (const CPictureFlagRadio& radio : radios)
        if (gui::IsDlgButtonChecked(dialog, radio.id))
            return radio.flags;
    return 0;
}
}

CPicturePropertiesDlg::CPicturePropertiesDlg(CGridDispPicture& picture, QWidget* parent)
    : gui::CDialog(kTemplateId, parent), m_picture(picture)
{
}

bool CPicturePropertiesDlg::OnInitDialog()
{
    gui::CDialog::OnInitDialog();
    // Three groups of radios, each exclusive by itself.
    for (const auto& ids : {std::vector<int>{kNaturalRadio, kScaledRadio},
                            std::vector<int>{kLeftRadio, kCentreRadio, kRightRadio},
                            std::vector<int>{kTopRadio, kMiddleRadio, kBottomRadio}})
    {
        auto* group = new QButtonGroup(this);
        for (int id : ids)
            if (auto* radio = qobject_cast<QAbstractButton*>(GetDlgItem(id)))
                group->addButton(radio);
    }
    ShowMacroName();
    SetWindowText(L"Properties For " + m_picture.GetPictureName());
    if (const IPictureFormat* ratio = m_picture.GetFormatters().Find(PicRatio::kType))
    {
        const uint32_t flags = ratio->GetFlags();
        gui::CheckDlgButton(this, (flags & PicRatio::kNaturalSize) ? kNaturalRadio : kScaledRadio, 1);
        gui::CheckDlgButton(this, kWidthFollowsCheck, (flags & PicRatio::kWidthFollowsHeight) ? 1 : 0);
        gui::CheckDlgButton(this, kHeightFollowsCheck, (flags & PicRatio::kHeightFollowsWidth) ? 1 : 0);
    }
    if (const auto* align = dynamic_cast<const PicAlign*>(m_picture.GetFormatters().Find(PicAlign::kType)))
    {
        gui::CheckDlgButton(this, RadioOfFlags(kHorizontalRadios, align->GetHorizontal(), kCentreRadio), 1);
        gui::CheckDlgButton(this, RadioOfFlags(kVerticalRadios, align->GetVertical(), kMiddleRadio), 1);
    }
    EnableScaling();
    return true;
}

void CPicturePropertiesDlg::EnableScaling()
{
    const bool scaled = gui::IsDlgButtonChecked(this, kScaledRadio) != 0;
    for (int id : {kWidthFollowsCheck, kHeightFollowsCheck})
        if (QWidget* check = GetDlgItem(id))
            check->setEnabled(scaled);
}

void CPicturePropertiesDlg::ShowMacroName()
{
    if (QWidget* text = GetDlgItem(kMacroText))
        gui::SetWindowTextOf(text, m_picture.GetMacroName());
}

bool CPicturePropertiesDlg::OnCommand(int id, int code)
{
    if (code == gui::BN_CLICKED && (id == kNaturalRadio || id == kScaledRadio))
    {
        EnableScaling();
        return true;
    }
    if (code == gui::BN_CLICKED && id == kMacroButton)
    {
        if (IPictureMacroCollection* macros = m_picture.GetMacros())
        {
            std::shared_ptr<IPictureMacro> macro = m_picture.GetMacro();
            if (macros->ChooseMacro(this, macro))
                m_picture.SetMacro(std::move(macro));
        }
        ShowMacroName();
        return true;
    }
    return gui::CDialog::OnCommand(id, code);
}

void CPicturePropertiesDlg::OnOK()
{
    CPictureFormatter& formatters = m_picture.GetFormatters();
    formatters.Clear();
    const bool natural = gui::IsDlgButtonChecked(this, kNaturalRadio) != 0;
    uint32_t ratio = PicRatio::kNaturalSize;
    if (!natural)
    {
        const bool width = gui::IsDlgButtonChecked(this, kWidthFollowsCheck) != 0;
        const bool height = gui::IsDlgButtonChecked(this, kHeightFollowsCheck) != 0;
        ratio = (width ? PicRatio::kWidthFollowsHeight : 0) | (height ? PicRatio::kHeightFollowsWidth : 0);
        if (ratio == 0)
            ratio = PicRatio::kKeepRatio;
    }
    formatters.Add(std::make_unique<PicRatio>(ratio));
    const uint32_t horizontal = FlagsOfRadios(this, kHorizontalRadios);
    if (horizontal == PicAlign::kLeft)
        m_style.SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::left);
    else if (horizontal == PicAlign::kCentre)
        m_style.SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::centre);
    else if (horizontal == PicAlign::kRight)
        m_style.SetHorizontalAlignment(gridmodel::GXHorizontalAlignment::right);
    formatters.Add(std::make_unique<PicAlign>(horizontal, FlagsOfRadios(this, kVerticalRadios)));
    m_growCell = natural;
    EndDialog(gui::IDOK);
}
