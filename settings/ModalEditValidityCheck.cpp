#include "settings/ModalEditValidityCheck.h"

#include <utility>

namespace
{
ModalEditRunner& InstalledRunner()
{
    static ModalEditRunner runner;
    return runner;
}
}

bool CModalEditValidityCheck::IsValid(const std::wstring& text, std::wstring& message) const
{
    if (!text.empty())
        return true;
    message = L"You must not leave the entry field empty";
    return false;
}

ModalEditRunner SetModalEditRunner(ModalEditRunner runner)
{
    return std::exchange(InstalledRunner(), std::move(runner));
}

bool RunModalEdit(const ModalEditRequest& request, std::wstring& text)
{
    const ModalEditRunner& runner = InstalledRunner();
    return runner && runner(request, text);
}
