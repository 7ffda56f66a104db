#pragma once
// One picture's name and image count (1 to 16, with a spin button).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/Dialog.h"

class CPictureCountEdit;
namespace gui
{
class CSpinButtonCtrl;
}

class CEditPicAttrDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 104;
    static constexpr int kNameEdit = 1058;
    static constexpr int kCountEdit = 1061;
    static constexpr int kCountSpin = 1128;
    static constexpr int kMinimumCount = 1;
    static constexpr int kMaximumCount = 16;

    explicit CEditPicAttrDlg(QWidget* parent);
    ~CEditPicAttrDlg() override;

    std::wstring m_name;
    int m_imageCount = 1;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CPictureCountEdit* m_countEdit = nullptr;
    gui::CSpinButtonCtrl* m_spin = nullptr;
};
