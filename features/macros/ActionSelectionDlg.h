#pragma once
// The kind of a new step: every registered kind by type id, the chosen
// kind's description beside the list; OK only while a kind is chosen.

#include <vector>

#include "platform/gui/Dialog.h"

class QListWidget;

namespace ZqMacro
{
class CActionType;
class CActionTypeRegistry;

class CActionSelectionDlg : public gui::CDialog
{
public:
    static constexpr uint32_t kTemplateId = 127;
    static constexpr int kList = 1104;
    static constexpr int kDescription = 1236;

    CActionSelectionDlg(const CActionTypeRegistry& registry, QWidget* parent = nullptr);

    // Null until a kind is chosen.
    const CActionType* GetChosen() const { return m_chosen; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void OnSelectionChange();
    QListWidget* List() const;

    const CActionTypeRegistry& m_registry;
    std::vector<const CActionType*> m_kinds;
    const CActionType* m_chosen = nullptr;
};
}
