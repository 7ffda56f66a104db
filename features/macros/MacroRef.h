#pragma once
// The named macros of a workbook, shared between the macro manager and the
// picture objects that refer to them: a picture holds a reference, follows a
// rename at once and finds the macro empty once it has been deleted from the
// manager. A workbook stores only the reference's name.

#include <cstdint>
#include <memory>
#include <string>

#include "features/macros/Action.h"
#include "features/macros/Macro.h"

namespace ZqMacro
{
class CMacroRef
{
public:
    class CNamedMacro
    {
    public:
        CNamedMacro(std::unique_ptr<CMacro> macro, std::wstring name)
            : m_macro(std::move(macro)), m_name(std::move(name))
        {
        }
        CNamedMacro(const CNamedMacro&) = delete;
        CNamedMacro& operator=(const CNamedMacro&) = delete;

        // Null once the macro has been deleted from its manager.
        CMacro* GetMacro() const { return m_macro.get(); }
        const std::wstring& GetName() const { return m_name; }

    private:
        friend class CMacroManager;
        std::unique_ptr<CMacro> m_macro;
        std::wstring m_name;
    };
    using NamedMacroPtr = std::shared_ptr<CNamedMacro>;

    CMacroRef() = default;
    explicit CMacroRef(NamedMacroPtr named) : m_named(std::move(named)) {}

    // The name while the reference is set and its macro exists, else empty.
    std::wstring GetName() const;
    // Forwarded to the macro when there is one.
    void Run(IMacroGrid* grid, int32_t column, int32_t row) const;
    void NotifyGridEvent(IMacroGrid& grid, int32_t column, int32_t row, MacroGridEvent event) const;

    const NamedMacroPtr& Get() const { return m_named; }
    void Set(NamedMacroPtr named) { m_named = std::move(named); }

private:
    NamedMacroPtr m_named;
};
}
