#pragma once
// One thing the server does to a market event's targets when the event
// fires. Actions are held by shared pointer inside events and are not
// changed once built or read. Each kind writes one section of its own, which
// follows its type identifier inside the event's section.

#include <cstdint>
#include <memory>
#include <string>

class CBlobField;
class CMarketEvent;
class CMarketEventActionVisitor;
class CMarketEventClient;

class CMarketEventAction
{
public:
    virtual ~CMarketEventAction() = default;

    // Tells the client what the action does: the client operation of the
    // kind with the event's targets and the action's members.
    virtual void Notify(const CMarketEvent& event, CMarketEventClient& client) const = 0;
    // 0 when the action may join the event, 1 when it may not.
    virtual int32_t Validate(const CMarketEvent& event) const;
    virtual uint32_t GetSerializedSize(const CBlobField& blob) const = 0;
    virtual bool Write(CBlobField& blob) const = 0;
    virtual bool Read(CBlobField& blob) = 0;
    // Calls the visitor operation of the kind.
    virtual void Accept(CMarketEventActionVisitor& visitor) const = 0;
    // The kind's type identifier, compared as an exact string.
    virtual const std::wstring& GetTypeDescriptor() const = 0;
    virtual std::shared_ptr<CMarketEventAction> Clone() const = 0;

protected:
    CMarketEventAction() = default;
    CMarketEventAction(const CMarketEventAction&) = default;
    CMarketEventAction& operator=(const CMarketEventAction&) = default;
};

using CMarketEventActionPtr = std::shared_ptr<CMarketEventAction>;
