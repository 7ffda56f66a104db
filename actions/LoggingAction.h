#pragma once
// An action that writes itself to the action log as one XML element named by
// its log tag, with fixed children and the attribute "EngineID" (the
// action's engine id, unsigned decimal) last.

#include "actions/BaseAction.h"
#include "foundation/XMLDataFormat.h"

#include <memory>

class CIDAndLocatorResolutionDB;

// The log element of an action: the XML writer's tag.
using CXmlElement = CXMLDataFormat::CXMLTag;

class CLoggingAction : public CoreActionTypes::CBaseAction
{
public:
    using CBaseAction::CBaseAction;

    // Marks an action the client made itself out of other actions; nothing
    // clears the mark.
    void MarkSynthesised() noexcept { SetSynthesised(); }

    // A new element describing the action. The naming context gives display
    // names (of instruments, prices, quantities) to the element builders.
    virtual std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const = 0;

protected:
    // The element of the log tag; AddEngineId then sets "EngineID" last.
    static std::unique_ptr<CXmlElement> MakeLogElement(const wchar_t* tag);
    void AddEngineId(CXmlElement& element) const;
};
