#pragma once
// A sourced trading object on one instrument that the interest registry
// indexes under its account and instrument (Kind: the registry's interface
// of its kind, an ILinkedInterest) and that may follow the selections of its
// window's link channel: it registers while live, registers again under a
// new instrument when its source or its channel re-points it, and leaves
// the registry when it goes. Also what such objects share around it: the
// split of a cell into item and field position by the orientation, the
// settings they offer the properties editor, and the parts of their records
// written before instrument sources. Window thread only.

#include <cstdint>
#include <optional>

#include "app/shell/WorkbookArchive.h"
#include "app/shell/WorkbookServices.h"
#include "grid/interests/InterestContext.h"
#include "grid/interests/InterestPropertiesEditor.h"
#include "grid/interests/InterestReg.h"
#include "grid/interests/SourcedInterest.h"
#include "records/SerializationContext.h"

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

    // The session of the object's account, or null.
    Zentry::ServerConnection::COrdoSession* FindSession() const
    {
        CInterestContext* context = GetContext();
        return context ? context->FindSession(GetAccountId()) : nullptr;
    }

    // The editor's answer for the object's settings, the orientation, the
    // source and the dynamic flag given; none when cancelled or without a
    // chosen specifier. Without an editor the base says the object cannot
    // be edited, and none.
    std::optional<CInterestProperties> EditSettings(CInterestProperties offered, void* parent)
    {
        IInterestPropertiesEditor* editor = GetInterestPropertiesEditor();
        if (!editor)
        {
            CSourcedInterest::EditProperties(parent);
            return std::nullopt;
        }
        offered.typeId = GetTypeId();
        offered.fieldsAlongRows = AreFieldsAlongRows();
        offered.registry = &GetSubscriber().GetSourceRegistry();
        offered.specifier = &GetSubscriber().GetSpecifier();
        offered.dynamic = m_dynamic;
        std::optional<CInterestProperties> edited = editor->Edit(offered, parent);
        if (!edited || !edited->registry || !edited->chosenSpecifier)
            return std::nullopt;
        return edited;
    }

    // The start of a record written before instrument sources: the base
    // interest's record, in documents without class tags a plain version
    // (oldest to newestPlain), then the instrument. The version.
    uint32_t ReadOldRecordStart(IAccountRelocator& relocator, IFilterManager* filters, platform::Archive& archive,
                                const CSerializationContext& context, uint32_t taggedVersion, uint32_t oldest,
                                uint32_t newestPlain, CInstLocator& locator, bool& read)
    {
        read = SerializeSource(relocator, filters, archive, context, true);
        if (!read)
            return 0;
        uint32_t version = taggedVersion;
        if (!context.HasClassTags())
        {
            archive >> version;
            if (version < oldest || version > newestPlain)
                ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        }
        if (!SerializeInstLocator(archive, locator, context))
            ThrowWorkbookArchiveException(archive, platform::ArchiveError::Cause::badSchema);
        return version;
    }
    // The account and its rolling settings of such a record: the object
    // shows the instrument of the account, under a standard specifier.
    void ReadOldAccount(IAccountRelocator& relocator, platform::Archive& archive,
                        const CSerializationContext& context, const CInstLocator& locator)
    {
        int32_t accountId = -1;
        relocator.SerializeAccountId(archive, accountId, context);
        GetSubscriber().RecordInstrument(accountId, locator);
        GetSubscriber().ReadStandardSpecifier(archive, context, accountId, locator);
    }

    bool m_dynamic = false;

private:
    bool m_registered = false;
};
