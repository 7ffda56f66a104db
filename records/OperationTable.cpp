#include "records/OperationTable.h"

#include "records/BinaryOperationTable.h"
#include "records/DynamicExceptions.h"
#include "records/DynamicFactory.h"
#include "records/DynamicInstance.h"

#include <algorithm>

namespace DynamicStructures
{
namespace
{
// The handler registered for the number, found by advancing a cursor over the
// table's map alongside the ascending walk of the members, or the default.
template <typename Map>
typename Map::mapped_type Advance(typename Map::const_iterator& cursor, const Map& handlers, MemberNumber number,
                                  typename Map::mapped_type fallback)
{
    while (cursor != handlers.end() && cursor->first < number)
        ++cursor;
    return cursor != handlers.end() && cursor->first == number ? cursor->second : fallback;
}
}

void COperationTable::CBuilder::RequireUnused() const
{
    if (m_used)
        throw XOperationBuilderAlreadyFinalised();
}

void COperationTable::CBuilder::SetHandler(MemberNumber number, PresentMemberHandler handler)
{
    RequireUnused();
    m_present.try_emplace(number, handler);
}

void COperationTable::CBuilder::SetAbsentHandler(MemberNumber number, AbsentMemberHandler handler)
{
    RequireUnused();
    m_absent.try_emplace(number, handler);
}

void COperationTable::CBuilder::SetDefaultHandler(PresentMemberHandler handler)
{
    RequireUnused();
    m_defaultPresent = handler;
}

void COperationTable::CBuilder::SetDefaultAbsentHandler(AbsentMemberHandler handler)
{
    RequireUnused();
    m_defaultAbsent = handler;
}

void COperationTable::Finalise(CBuilder& builder, const CFactory& factory)
{
    if (m_finalised)
        throw XOperationAlreadyFinalised();
    for (const auto& [number, info] : factory)
    {
        const auto present = builder.m_present.find(number);
        if ((present == builder.m_present.end() || !present->second) && !builder.m_defaultPresent)
            throw XMissingGenericOperation();
        if (info->IsOptional())
        {
            const auto absent = builder.m_absent.find(number);
            if ((absent == builder.m_absent.end() || !absent->second) && !builder.m_defaultAbsent)
                throw XMissingGenericOperation();
        }
    }
    // A factory that is not finalised has no members yet, so it passes the
    // check above and is refused here, before anything changes.
    factory.RequireFinalised();
    m_present.swap(builder.m_present);
    m_absent.swap(builder.m_absent);
    m_factory = &factory;
    m_defaultPresent = builder.m_defaultPresent;
    m_defaultAbsent = builder.m_defaultAbsent;
    m_finalised = true;
    builder.m_used = true;
}

void COperationTable::operator()(impl::CInstanceBase& instance, void* argument) const
{
    (*this)(static_cast<const impl::CInstanceBase&>(instance), argument);
}

void COperationTable::operator()(const impl::CInstanceBase& instance, void* argument) const
{
    if (!m_finalised)
        throw XOperationNotFinalised();
    auto present = m_present.begin();
    auto absent = m_absent.begin();
    for (const auto entry : instance)
    {
        uint32_t status = kContinueWalk;
        if (entry.member)
        {
            const PresentMemberHandler handler = Advance(present, m_present, entry.number, m_defaultPresent);
            if (handler)
                status = handler(entry.number, *entry.member, argument);
        }
        else
        {
            const AbsentMemberHandler handler = Advance(absent, m_absent, entry.number, m_defaultAbsent);
            if (handler)
                status = handler(entry.number, argument);
        }
        if (status != kContinueWalk)
            return;
    }
}

void CBinaryOperationTable::CBuilder::RequireUnused() const
{
    if (m_used)
        throw XOperationBuilderAlreadyFinalised();
}

void CBinaryOperationTable::CBuilder::SetHandler(MemberNumber number, PairMemberHandler handler)
{
    RequireUnused();
    m_handlers.try_emplace(number, handler);
}

void CBinaryOperationTable::CBuilder::SetDefaultHandler(PairMemberHandler handler)
{
    RequireUnused();
    m_default = handler;
}

void CBinaryOperationTable::Finalise(CBuilder& builder, const CFactory& factory)
{
    if (m_finalised)
        throw XOperationAlreadyFinalised();
    for (const auto& member : factory)
    {
        const auto found = builder.m_handlers.find(member.first);
        if ((found == builder.m_handlers.end() || !found->second) && !builder.m_default)
            throw XMissingGenericOperation();
    }
    factory.RequireFinalised();
    m_handlers.swap(builder.m_handlers);
    m_factory = &factory;
    m_default = builder.m_default;
    m_finalised = true;
    builder.m_used = true;
}

void CBinaryOperationTable::operator()(const impl::CInstanceBase& first, const impl::CInstanceBase& second,
                                       void* argument) const
{
    if (!m_finalised)
        throw XOperationNotFinalised();
    // Instances of one record type have the same slots; walking only the
    // common length keeps a mismatched pair from reading past either block.
    auto handlerCursor = m_handlers.begin();
    const auto firstEnd = first.end();
    const auto secondEnd = second.end();
    for (auto a = first.begin(), b = second.begin(); a != firstEnd && b != secondEnd; ++a, ++b)
    {
        const auto slot = *a;
        const PairMemberHandler handler = Advance(handlerCursor, m_handlers, slot.number, m_default);
        if (handler && handler(slot.number, slot.member, (*b).member, argument) != kContinueWalk)
            return;
    }
}
}
