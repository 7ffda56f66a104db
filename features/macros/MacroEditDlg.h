#pragma once
// The macro editor: a macro's steps in the order they run, in a list the
// user reorders by dragging (dragging a step out of the list removes it),
// and the selected step's editor beside it. It works on its own copy of the
// macro; OK applies every editor's values and leaves the copy to the caller.
// An editor whose values do not pass keeps the user on its step.

#include <map>
#include <memory>

#include "features/macros/DragListBoxEx.h"
#include "platform/gui/Dialog.h"

namespace ZqMacro
{
class CAction;
class CActionProperties;
class CActionTypeRegistry;
class CMacro;

class CMacroEditDlg : public gui::CDialog, public CDragListBoxEx::CNotify
{
public:
    static constexpr uint32_t kTemplateId = 75;
    static constexpr int kStepList = 1100;
    static constexpr int kPlaceholder = 1098;
    static constexpr int kAddButton = 1234;
    static constexpr int kRemoveButton = 1103;

    // macro: the macro to edit (copied), or null for a new one.
    CMacroEditDlg(const CActionTypeRegistry& registry, const CMacro* macro, QWidget* parent = nullptr);
    ~CMacroEditDlg() override;

    // The edited macro, once the dialog ended with OK.
    std::unique_ptr<CMacro> TakeMacro() { return std::move(m_macro); }
    const CMacro* GetMacro() const { return m_macro.get(); }
    CDragListBoxEx* GetStepList() const { return m_list; }
    // The editor shown now, null for none.
    CActionProperties* GetShownEditor() const { return m_shown; }

    bool OnDrop(CDragListBoxEx& list, int line, const std::vector<int>& dragged) override;

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void ProcessSelection();
    void OnAdd();
    void RemoveLine(int line);
    void CloseEditors(bool apply);
    CAction* StepOf(int line) const;

    const CActionTypeRegistry& m_registry;
    std::unique_ptr<CMacro> m_macro;
    CDragListBoxEx* m_list = nullptr;
    std::map<CAction*, CActionProperties*> m_editors;
    CActionProperties* m_shown = nullptr;
    int m_selected = -1;
    bool m_processing = false;
};
}
