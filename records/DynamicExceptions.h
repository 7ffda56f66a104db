#pragma once
// The failures of the dynamic-structure framework. They all signal programming
// errors (something used before it was finalised, or changed after), never bad
// input, and each carries its fixed text; the factory ones name the factory.

#include "foundation/Exception.h"

#include <string>

namespace DynamicStructures
{
class XDynamicStructureError : public kx::_std_exception<std::exception>
{
public:
    explicit XDynamicStructureError(const std::wstring& message) : kx::_std_exception<std::exception>(message) {}
};

#define ZENTRY_DYNAMIC_EXCEPTION(Name, Text)                                                                  \
    class Name : public XDynamicStructureError                                                                \
    {                                                                                                         \
    public:                                                                                                   \
        Name() : XDynamicStructureError(Text) {}                                                              \
    };

#define ZENTRY_DYNAMIC_FACTORY_EXCEPTION(Name, Text)                                                          \
    class Name : public XDynamicStructureError                                                                \
    {                                                                                                         \
    public:                                                                                                   \
        explicit Name(const std::wstring& factoryName) : XDynamicStructureError(Text + factoryName) {}        \
    };

ZENTRY_DYNAMIC_EXCEPTION(XMissingGenericOperation, L"Finalised a generic operation with a missing handler")
ZENTRY_DYNAMIC_EXCEPTION(XOperationAlreadyFinalised, L"Finalised an already finalised generic operation builder")
ZENTRY_DYNAMIC_EXCEPTION(XOperationNotFinalised, L"Called operator() on an unfinalised generic operation builder")
ZENTRY_DYNAMIC_EXCEPTION(XInconsistentFactory, L"Operation was finalised with a different factory to the Instance")
ZENTRY_DYNAMIC_EXCEPTION(XOperationBuilderAlreadyFinalised, L"CBuilder has already been passed to Finalise")
ZENTRY_DYNAMIC_EXCEPTION(XAddRemoveMandatoryMember, L"Add or Remove a Mandatory Dynamic Member")
ZENTRY_DYNAMIC_EXCEPTION(XMemberNotPresent, L"Member Not Present")
ZENTRY_DYNAMIC_FACTORY_EXCEPTION(XFactoryAlreadyFinalised, std::wstring(L"Factory has already been finalised: "))
ZENTRY_DYNAMIC_FACTORY_EXCEPTION(XBuilderAlreadyFinalised,
                                 std::wstring(L"Builder has already been used for finalising a factory: "))
ZENTRY_DYNAMIC_FACTORY_EXCEPTION(XFactoryNotFinalised, std::wstring(L"Factory has not yet been finalised: "))

#undef ZENTRY_DYNAMIC_EXCEPTION
#undef ZENTRY_DYNAMIC_FACTORY_EXCEPTION
}
