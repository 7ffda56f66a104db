#pragma once
// Chooses the type of a new account among the registered account types.

#include <cstdint>

#include "platform/gui/Dialog.h"

namespace Accounts
{
class CAccountType;
class CAccountTypeRegistrar;

class CAccountTypeDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 64;
    static constexpr int kListId = 1210;

    explicit CAccountTypeDlg(const CAccountTypeRegistrar& registrar, QWidget* parent = nullptr);

    // After IDOK.
    CAccountType* GetChosenType() const { return m_chosen; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const CAccountTypeRegistrar& m_registrar;
    CAccountType* m_chosen = nullptr;
};
}
