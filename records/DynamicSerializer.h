#pragma once
// The serializer of a record type with dynamic members for one session: the
// record's fixed-layout part, then the values of the members this session
// supports, in ascending member number, with nothing between them. It is
// built empty, given its fixed-layout part and one pair of handlers per
// supported member while its session's container is filled, and finalised;
// from then on it changes nothing of its own, so one serializer serves every
// thread of its session. Every instance owns its factory and tables, so
// containers of several sessions can be filled at once.

#include "records/ArchiveSerializer.h"
#include "records/DynamicExceptions.h"
#include "records/DynamicFactory.h"
#include "records/DynamicInstance.h"
#include "records/OperationTable.h"

#include <memory>

namespace DynamicStructures
{
namespace impl
{
// A member without handlers contributes nothing and the walk goes on.
inline uint32_t SkipMember(MemberNumber, CMember&, void*)
{
    return kContinueWalk;
}
}

template <typename T> class CDynamicSerializer : public IArchiveSerializer<T>
{
public:
    CDynamicSerializer()
    {
        m_readOrWriteBuilder.SetDefaultHandler(&impl::SkipMember);
        m_writeBuilder.SetDefaultHandler(&impl::SkipMember);
    }
    CDynamicSerializer(const CDynamicSerializer&) = delete;
    CDynamicSerializer& operator=(const CDynamicSerializer&) = delete;

    // Replaces the fixed-layout part.
    void SetNonDynamicSerializer(std::shared_ptr<IArchiveSerializer<T>> nonDynamic)
    {
        m_nonDynamic = std::move(nonDynamic);
    }
    const std::shared_ptr<IArchiveSerializer<T>>& GetNonDynamicSerializer() const noexcept { return m_nonDynamic; }

    // A number that already has handlers keeps its first ones. Throws
    // XOperationBuilderAlreadyFinalised once the serializer is finalised.
    void RegisterMemberHandlers(MemberNumber number, PresentMemberHandler readOrWrite, PresentMemberHandler write)
    {
        if (m_readOrWriteBuilder.IsUsed() || m_writeBuilder.IsUsed())
            throw XOperationBuilderAlreadyFinalised();
        m_readOrWriteBuilder.SetHandler(number, readOrWrite);
        m_writeBuilder.SetHandler(number, write);
    }

    // Finalises the (empty) factory and both tables against it. A second
    // call throws XFactoryAlreadyFinalised naming the factory.
    void Finalise()
    {
        CFactory::CBuilder empty;
        m_factory.Finalise(empty);
        m_readOrWrite.Finalise(m_readOrWriteBuilder, m_factory);
        m_write.Finalise(m_writeBuilder, m_factory);
    }
    bool IsFinalised() const noexcept { return m_factory.IsFinalised(); }

    void Serialize(T& record, CBlobArchive& archive) const override
    {
        if (m_nonDynamic)
            m_nonDynamic->Serialize(record, archive);
        m_readOrWrite(static_cast<impl::CInstanceBase&>(record), &archive);
    }

    void Serialize(const T& record, CBlobArchive& archive) const override
    {
        if (m_nonDynamic)
            m_nonDynamic->Serialize(record, archive);
        m_write(static_cast<const impl::CInstanceBase&>(record), &archive);
    }

private:
    std::shared_ptr<IArchiveSerializer<T>> m_nonDynamic;
    CFactory m_factory{L"DynamicStructures::CDynamicSerializer"};
    COperationTable m_readOrWrite;
    COperationTable m_write;
    COperationTable::CBuilder m_readOrWriteBuilder;
    COperationTable::CBuilder m_writeBuilder;
};
}
