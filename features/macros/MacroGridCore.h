#pragma once
// A macro's grid over the grid model's core: rows and columns, their hidden
// state and the user attributes of their base styles, the redraw lock and
// the redraw. The document's modified flag is the one given (the grid
// parameter object's when none is); the grid views add their window, the
// sheet's pictures and the splitter view above a pane.

#include <functional>

#include "features/macros/MacroGrid.h"

namespace gridmodel
{
class CGXGridCore;
}

namespace ZqMacro
{
class CMacroGridCore : public IMacroGrid
{
public:
    struct CDocumentFlag
    {
        std::function<bool()> get;
        std::function<void(bool)> set;
    };

    explicit CMacroGridCore(gridmodel::CGXGridCore& core, CDocumentFlag document = {});

    int32_t GetCount(bool rows) const override;
    bool IsHidden(bool rows, int32_t index) const override;
    void SetHidden(bool rows, int32_t index, bool hide) override;
    bool HasBaseStyle(bool rows, int32_t index) const override;
    bool GetUserAttribute(bool rows, int32_t index, int32_t id, int32_t& value) const override;
    void SetUserAttribute(bool rows, int32_t index, int32_t id, int32_t value) override;
    bool GetDocumentModified() const override;
    void SetDocumentModified(bool modified) override;
    bool IsLockUpdate() const override;
    void SetLockUpdate(bool locked) override;
    void Redraw() override;
    void* GetWindow() const override { return nullptr; }
    void* GetTopLevelParent() const override { return nullptr; }
    IMacroPicture* FindPicture(int32_t, int32_t) override { return nullptr; }
    bool PostToSplitterView(uint32_t, uintptr_t) override { return false; }

    gridmodel::CGXGridCore& GetCore() const { return m_core; }

private:
    gridmodel::CGXGridCore& m_core;
    CDocumentFlag m_document;
};
}
