#pragma once
// One registered kind of macro step: it makes new steps, reads stored ones
// and names itself for the step-kind chooser.

#include <memory>
#include <string>

#include "features/macros/Action.h"

namespace ZqMacro
{
class CActionType
{
public:
    CActionType() = default;
    CActionType(const CActionType&) = delete;
    CActionType& operator=(const CActionType&) = delete;
    virtual ~CActionType() = default;

    virtual MacroActionTypeId GetTypeId() const = 0;
    // A step with default values.
    virtual std::unique_ptr<CAction> CreateAction() const = 0;
    // A step read from the bucket; null when its data cannot be read. A
    // wrong class name in the step's header throws XBadBucket.
    virtual std::unique_ptr<CAction> ReadAction(kx::CBitBucket& bucket, const CSerializationContext& context) const = 0;
    virtual std::wstring GetName() const = 0;
    virtual std::wstring GetDescription() const = 0;
};
}

namespace ZqMacro
{
// The header a step kind puts before its data: its class name (a bucket
// string) and its 32-bit data version.
bool WriteStepHeader(kx::CBitBucket& bucket, const wchar_t* className, uint32_t version);
// With class tags in the context, reads the header and answers its version;
// an unreadable header or another class name throws XBadBucket. Without
// class tags nothing is read and the version is 0.
uint32_t ReadStepHeader(kx::CBitBucket& bucket, const CSerializationContext& context, const wchar_t* className);
}
