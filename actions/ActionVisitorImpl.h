#pragma once
// The visitor protocol of one concrete action class A over its base B: A
// derives from CActionVisitorImpl<A, B>. A visitor that handles A derives
// from CActionVisitorImpl<A, B>::CVisitor (one per handled class); every
// other action reaches it through VisitDefault.

#include "actions/BaseAction.h"

template <typename A, typename B> class CActionVisitorImpl : public B
{
public:
    class CVisitor : public virtual CoreActionTypes::CBaseAction::CVisitor
    {
    public:
        virtual void Visit(A& action) = 0;
    };

    using B::B;
    CActionVisitorImpl(const CActionVisitorImpl&) = default;

    // Exactly one of Visit and VisitDefault is called, once.
    void Accept(CoreActionTypes::CBaseAction::CVisitor& visitor) override
    {
        if (auto* typed = dynamic_cast<CVisitor*>(&visitor))
            typed->Visit(static_cast<A&>(*this));
        else
            visitor.VisitDefault(*this);
    }
};
