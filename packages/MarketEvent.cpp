#include "packages/MarketEvent.h"

#include "packages/MarketEventActionFactory.h"
#include "packages/MarketEventClient.h"
#include "platform/system/DebugOutput.h"
#include "records/BlobField.h"

#include <boost/format.hpp>

#include <limits>

namespace
{
// The least an action takes in an event: its identifier's byte count and
// its section's length word.
constexpr uint32_t kLeastActionSize = 8;

bool WriteEventTime(CBlobField& blob, uint64_t time)
{
    SYSTEMTIME st;
    return platform::FileTimeToSystemTime(platform::FileTimeFromValue(time), st) && blob.WriteSystemTime(st);
}

// A date-time that does not convert reads as no time.
bool ReadEventTime(CBlobField& blob, uint64_t& time)
{
    SYSTEMTIME st;
    if (!blob.ReadSystemTime(st))
        return false;
    FILETIME ft;
    time = platform::SystemTimeToFileTime(st, ft) ? platform::FileTimeToValue(ft) : 0;
    return true;
}
}

void CMarketEvent::SetName(const std::wstring& name)
{
    if (name.size() > kMaxNameLength)
        throw nsMarketEvents::Exceptions::XValidationError(
            std::wstring(L"A Market Event Name has a maximum length of 255 characters"));
    m_name = name;
}

void CMarketEvent::SetStatus(int32_t status)
{
    if (status < MarketEventEnabled || status > MarketEventTemplate)
        throw nsMarketEvents::Exceptions::XValidationError(std::wstring(L"Invalid Status Value"));
    m_status = status;
}

void CMarketEvent::SetScheduledTime(const FILETIME& time, const platform::ISystemClock& clock)
{
    const int32_t days = m_internal ? kInternalScheduleWindowDays : kScheduleWindowDays;
    const uint64_t limit = platform::FileTimeToValue(clock.GetSystemTimeAsFileTime()) +
                           static_cast<uint64_t>(days) * platform::kFileTimeUnitsPerDay;
    // For times that convert, comparing the instants is comparing the
    // date-time fields; a time beyond any date is beyond the limit too.
    const uint64_t value = platform::FileTimeToValue(time);
    if (value > limit)
        throw nsMarketEvents::Exceptions::XValidationError(
            (boost::wformat(L"Invalid Scheduled Time, must be within %1% days of today") % days).str());
    m_scheduledTime = value;
}

FILETIME CMarketEvent::GetDisplayTime() const noexcept
{
    return platform::FileTimeFromValue(m_displayTime != 0 ? m_displayTime : m_scheduledTime);
}

void CMarketEvent::AddAction(const CMarketEventActionPtr& action)
{
    if (action->Validate(*this) == 1)
        throw nsMarketEvents::Exceptions::XValidationError(nsMarketEvents::ResultStatusTextMissing);
    m_actions.push_back(action);
}

void CMarketEvent::AddActions(const CActions& actions)
{
    for (const CMarketEventActionPtr& action : actions)
        AddAction(action);
}

bool CMarketEvent::IsPopupTemplate() const noexcept
{
    return m_status == MarketEventTemplate && m_targets.HasNoTargets();
}

void CMarketEvent::Accept(CMarketEventClient& client) const
{
    client.OnEventBegin(*this);
    for (const CMarketEventActionPtr& action : m_actions)
        action->Notify(*this, client);
    client.OnEventEnd(*this);
}

uint32_t CMarketEvent::GetSerializedSize(const CBlobField& blob) const
{
    uint32_t size = kFixedSize + blob.GetStringSize(m_name) + m_targets.GetSerializedSize();
    for (const CMarketEventActionPtr& action : m_actions)
        size += blob.GetStringSize(action->GetTypeDescriptor()) + action->GetSerializedSize(blob);
    return size;
}

bool CMarketEvent::Write(CBlobField& blob) const
{
    if (m_actions.size() > std::numeric_limits<uint32_t>::max())
        return false;
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion) || !blob.WriteInt32(m_id) || !blob.WriteStdString(m_name) ||
        !WriteEventTime(blob, m_scheduledTime) || !blob.WriteUInt32(static_cast<uint32_t>(m_status)) ||
        !blob.WriteInt32(m_internal ? 1 : 0) || !m_targets.Write(blob) ||
        !blob.WriteUInt32(static_cast<uint32_t>(m_actions.size())))
        return false;
    for (const CMarketEventActionPtr& action : m_actions)
        if (!blob.WriteStdString(action->GetTypeDescriptor()) || !action->Write(blob))
            return false;
    return WriteEventTime(blob, m_displayTime) && blob.WriteUInt32(m_durationSeconds);
}

bool CMarketEvent::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version))
        return false;
    if (version == 0)
        return true;
    uint32_t status = 0;
    uint64_t scheduled = 0;
    if (!blob.ReadInt32(m_id) || !blob.ReadStdString(m_name) || !ReadEventTime(blob, scheduled) ||
        !blob.ReadUInt32(status) || !blob.ReadBool(m_internal))
        return false;
    m_status = static_cast<int32_t>(status);
    m_scheduledTime = scheduled;
    m_displayTime = scheduled;

    uint32_t count = 0;
    if (!m_targets.Read(blob) || !blob.ReadUInt32(count) || count > blob.GetRemaining() / kLeastActionSize)
        return false;
    const CMarketEventActionFactory& factory = CMarketEventActionFactory::Instance();
    uint32_t skipped = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::wstring typeDescriptor;
        if (!blob.ReadStdString(typeDescriptor))
            return false;
        if (!factory.IsRegistered(typeDescriptor))
        {
            // Passed over by its own section, so that the next identifier is
            // read where it begins.
            CBlobField::CReadableBloblet unknown(blob);
            if (!unknown.IsValid())
                return false;
            ++skipped;
            continue;
        }
        try
        {
            std::shared_ptr<CMarketEventAction> action = factory.Create(typeDescriptor);
            if (!action->Read(blob))
                return false;
            AddAction(action);
        }
        catch (const CMarketEventActionFactory::XCreationError&)
        {
            return false;
        }
        catch (const nsMarketEvents::Exceptions::XValidationError&)
        {
            // A status action without its text: the event is bad data.
            return false;
        }
    }
    if (skipped != 0)
        platform::OutputDebugString(
            (boost::wformat(L"Market event %1%: %2% action(s) of an unknown kind skipped") % m_id % skipped).str());

    if (version >= 2)
    {
        uint64_t display = 0;
        if (ReadEventTime(blob, display))
            m_displayTime = display;
    }
    if (version >= 3)
    {
        uint32_t duration = 0;
        if (blob.ReadUInt32(duration))
            m_durationSeconds = duration;
    }
    return true;
}
