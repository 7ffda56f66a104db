#include "actions/LoggingAction.h"

std::unique_ptr<CXmlElement> CLoggingAction::MakeLogElement(const wchar_t* tag)
{
    return std::make_unique<CXmlElement>(tag, 0);
}

void CLoggingAction::AddEngineId(CXmlElement& element) const
{
    element.SetUIntAttribute(L"EngineID", GetEngineId().Get());
}
