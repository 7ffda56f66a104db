#pragma once
// A sourced trading object on one instrument that the interest registry
// indexes under its account and instrument (Kind: the registry's interface
// of its kind, an ILinkedInterest) and that may follow the selections of its
// window's link channel: it registers while live, registers again under a
// new instrument when its source or its channel re-points it, and leaves
// the registry when it goes. Also the split of a cell into item and field
// position by the object's orientation. Window thread only.

#include <cstdint>

#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestReg.h"
#include "grid/interests/SourcedInterest.h"

template <typename Kind> class CLinkedSourcedInterest : public CSourcedInterest, public Kind
{
public:
    using CSourcedInterest::CSourcedInterest;
    // Not registered; the same dynamic flag.
    CLinkedSourcedInterest(const CLinkedSourcedInterest& other) : CSourcedInterest(other), m_dynamic(other.m_dynamic)
    {
    }
    ~CLinkedSourcedInterest() override { Unregister(); }

    // The source's instrument: unregistered, taken, registered again when it
    // was, then drawn.
    void SetInstrument(int32_t accountId, const CInstLocator& locator) override
    {
        const bool registered = m_registered;
        Unregister();
        CSourcedInterest::SetInstrument(accountId, locator);
        if (registered)
            Register();
        Update();
    }
    void ClearInstrument() override
    {
        const bool registered = m_registered;
        Unregister();
        CSourcedInterest::ClearInstrument();
        if (registered)
            Register();
        Update();
    }

    // The registry's view.
    CBaseInterest& GetInterest() override { return *this; }
    int32_t GetAccountId() const override { return CSourcedInterest::GetAccountId(); }
    CInstLocator GetInstLocator() const override { return CSourcedInterest::GetInstLocator(); }
    bool IsDynamic() const override { return m_dynamic; }
    // Only a dynamic object follows: it takes the locator (the account
    // stays) and registers again when it was registered; the registry draws
    // it afterwards.
    void FollowLocator(const CInstLocator& locator) override
    {
        if (!m_dynamic)
            return;
        const bool registered = m_registered;
        Unregister();
        GetSubscriber().RecordInstrument(GetAccountId(), locator);
        if (registered)
            Register();
    }

    bool IsRegistered() const noexcept { return m_registered; }

protected:
    void Register()
    {
        CInterestContext* context = GetContext();
        if (m_registered || !context || !context->InterestReg)
            return;
        context->InterestReg->Register(static_cast<Kind&>(*this));
        m_registered = true;
    }
    void Unregister()
    {
        if (!m_registered)
            return;
        m_registered = false;
        if (CInterestContext* context = GetContext(); context && context->InterestReg)
            context->InterestReg->Unregister(static_cast<Kind&>(*this));
    }
    // A dynamic object catches up with its channel's last selection, then
    // registers.
    void GoLive()
    {
        if (m_dynamic)
            if (CInterestContext* context = GetContext(); context && context->InterestReg)
                context->InterestReg->ApplyLastSelection(static_cast<Kind&>(*this));
        Register();
    }

    // The field position and the item of a cell relative to the object.
    void SplitCell(ROWCOL row, ROWCOL col, uint32_t& item, int32_t& position) const
    {
        const bool alongRows = AreFieldsAlongRows();
        position = static_cast<int32_t>(alongRows ? row : col);
        item = static_cast<uint32_t>(alongRows ? col : row);
    }
    // The field id at a position; -1 for a position without field.
    int32_t FieldIdAt(int32_t position) const
    {
        int32_t fieldId = 0;
        int32_t side = 0;
        if (position < 0 || !GetFieldSpecifics().GetAt(static_cast<size_t>(position), fieldId, side))
            return -1;
        return fieldId;
    }

    bool m_dynamic = false;

private:
    bool m_registered = false;
};
