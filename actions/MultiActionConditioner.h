#pragma once
// Conditions the actions of an outgoing multi-action package before it is
// sent: every action passes through a chain of links, each of which may
// give another action in its place or drop it. A session owns one; its first
// link fills the expiry of price inserts and updates.

#include <memory>

namespace CoreActionTypes
{
class CBaseAction;
class CMultiActionRecord;
}

class CMultiActionConditioner
{
public:
    class CLink
    {
    public:
        explicit CLink(std::unique_ptr<CLink> next = nullptr) noexcept : m_next(std::move(next)) {}
        CLink(const CLink&) = delete;
        CLink& operator=(const CLink&) = delete;
        virtual ~CLink();

        // The link's own step: the action to go on with, or null to drop it.
        virtual std::unique_ptr<CoreActionTypes::CBaseAction>
        ConditionAction(std::unique_ptr<CoreActionTypes::CBaseAction> action) = 0;

        // This link's step, then the next links' for what it gives; a dropped
        // action reaches no later link.
        std::unique_ptr<CoreActionTypes::CBaseAction> Process(std::unique_ptr<CoreActionTypes::CBaseAction> action);

        CLink* GetNext() const noexcept { return m_next.get(); }

    private:
        std::unique_ptr<CLink> m_next;
    };

    explicit CMultiActionConditioner(std::unique_ptr<CLink> first = nullptr) noexcept : m_first(std::move(first)) {}
    CMultiActionConditioner(const CMultiActionConditioner&) = delete;
    CMultiActionConditioner& operator=(const CMultiActionConditioner&) = delete;
    ~CMultiActionConditioner();

    // Passes every action of the record through the chain in place; the
    // slots of dropped actions are removed, the others keep their order.
    // An empty slot is removed with them. Without a chain nothing changes.
    void Condition(CoreActionTypes::CMultiActionRecord& record);

private:
    std::unique_ptr<CLink> m_first;
};
