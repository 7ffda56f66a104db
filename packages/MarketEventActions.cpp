#include "packages/MarketEventActions.h"

#include "packages/MarketEvent.h"
#include "packages/MarketEventActionVisitor.h"
#include "packages/MarketEventClient.h"
#include "packages/MarketEventResult.h"
#include "records/BlobField.h"

#include <boost/format.hpp>

namespace
{
// Length word and version byte of an action's section.
constexpr uint32_t kActionSectionHeader = 5;

template <typename Fields> bool WriteActionSection(CBlobField& blob, uint8_t version, Fields fields)
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(version) && fields();
}

// Reads the fields of a section whose version is at least the minimum.
template <typename Fields> bool ReadActionSection(CBlobField& blob, uint8_t minimumVersion, Fields fields)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    return section.IsValid() && blob.ReadUInt8(version) && version >= minimumVersion && fields();
}

bool IsBlankStatusText(const std::wstring& text) noexcept
{
    return text.find_first_not_of(L" \t\v\r\n") == std::wstring::npos;
}

std::wstring LengthLimitText(const wchar_t* format, size_t limit)
{
    return (boost::wformat(format) % limit).str();
}
}

int32_t CMarketEventAction::Validate(const CMarketEvent&) const
{
    return 0;
}

// ----- send message -----

const std::wstring& CSendMessageAction::TypeDescriptor()
{
    static const std::wstring id = L"{CDD1AD49-C50F-48b0-BCC1-874B953F5FD5}";
    return id;
}

CSendMessageAction::CSendMessageAction(const std::wstring& message)
{
    SetMessage(message);
}

void CSendMessageAction::SetMessage(const std::wstring& message)
{
    if (message.size() > kMaxMessageLength)
        throw nsMarketEvents::Exceptions::XValidationError(
            LengthLimitText(L"Messages have a maximum length of %1% characters", kMaxMessageLength));
    m_message = message;
}

void CSendMessageAction::Notify(const CMarketEvent& event, CMarketEventClient& client) const
{
    client.OnSendMessage(event.GetTargets(), m_message);
}

uint32_t CSendMessageAction::GetSerializedSize(const CBlobField& blob) const
{
    return kActionSectionHeader + blob.GetStringSize(m_message);
}

bool CSendMessageAction::Write(CBlobField& blob) const
{
    return WriteActionSection(blob, 1, [&] { return blob.WriteStdString(m_message); });
}

bool CSendMessageAction::Read(CBlobField& blob)
{
    return ReadActionSection(blob, 1, [&] { return blob.ReadStdString(m_message); });
}

void CSendMessageAction::Accept(CMarketEventActionVisitor& visitor) const
{
    visitor.VisitSendMessage(*this);
}

CMarketEventActionPtr CSendMessageAction::Clone() const
{
    return std::make_shared<CSendMessageAction>(*this);
}

// ----- set instrument status -----

const std::wstring& CSetInstrumentStatusAction::TypeDescriptor()
{
    static const std::wstring id = L"{B545F143-D4A3-4f13-AE9B-7BCB6E66540C}";
    return id;
}

CSetInstrumentStatusAction::CSetInstrumentStatusAction(uint32_t stateFlags) : m_stateFlags(stateFlags)
{
}

CSetInstrumentStatusAction::CSetInstrumentStatusAction(uint32_t stateFlags, const std::wstring& statusText)
    : m_stateFlags(stateFlags)
{
    SetStatusText(statusText);
}

void CSetInstrumentStatusAction::SetStatusText(const std::wstring& text)
{
    if (text.size() > kMaxStatusTextLength)
        throw nsMarketEvents::Exceptions::XValidationError(
            LengthLimitText(L"Instrument Status String has a maximum length of %1% characters", kMaxStatusTextLength));
    m_statusText = text;
}

void CSetInstrumentStatusAction::Notify(const CMarketEvent& event, CMarketEventClient& client) const
{
    client.OnSetInstrumentStatus(event.GetTargets(), m_stateFlags, m_statusText);
}

int32_t CSetInstrumentStatusAction::Validate(const CMarketEvent& event) const
{
    return !event.IsInternal() && IsBlankStatusText(m_statusText) ? 1 : 0;
}

uint32_t CSetInstrumentStatusAction::GetSerializedSize(const CBlobField& blob) const
{
    return kActionSectionHeader + 4 + blob.GetStringSize(m_statusText);
}

bool CSetInstrumentStatusAction::Write(CBlobField& blob) const
{
    return WriteActionSection(blob, 1,
                              [&] { return blob.WriteFlags32(m_stateFlags) && blob.WriteStdString(m_statusText); });
}

bool CSetInstrumentStatusAction::Read(CBlobField& blob)
{
    return ReadActionSection(blob, 1,
                             [&] { return blob.ReadFlags32(m_stateFlags) && blob.ReadStdString(m_statusText); });
}

void CSetInstrumentStatusAction::Accept(CMarketEventActionVisitor& visitor) const
{
    visitor.VisitSetInstrumentStatus(*this);
}

CMarketEventActionPtr CSetInstrumentStatusAction::Clone() const
{
    return std::make_shared<CSetInstrumentStatusAction>(m_stateFlags, m_statusText);
}

// ----- set overridden status -----

const std::wstring& CSetOverriddenStatusAction::TypeDescriptor()
{
    static const std::wstring id = L"{68238829-F6FB-43ee-A8F5-5D0552F13996}";
    return id;
}

CSetOverriddenStatusAction::CSetOverriddenStatusAction(uint32_t stateFlags) : CSetInstrumentStatusAction(stateFlags)
{
}

CSetOverriddenStatusAction::CSetOverriddenStatusAction(const CSetInstrumentStatusAction& status)
    : CSetInstrumentStatusAction(status.GetStateFlags(), status.GetStatusText())
{
}

void CSetOverriddenStatusAction::Notify(const CMarketEvent& event, CMarketEventClient& client) const
{
    client.OnSetOverriddenStatus(event.GetTargets(), GetStateFlags(), GetStatusText());
}

uint32_t CSetOverriddenStatusAction::GetSerializedSize(const CBlobField& blob) const
{
    return kActionSectionHeader + CSetInstrumentStatusAction::GetSerializedSize(blob);
}

bool CSetOverriddenStatusAction::Write(CBlobField& blob) const
{
    return WriteActionSection(blob, 1, [&] { return CSetInstrumentStatusAction::Write(blob); });
}

bool CSetOverriddenStatusAction::Read(CBlobField& blob)
{
    return ReadActionSection(blob, 1, [&] { return CSetInstrumentStatusAction::Read(blob); });
}

void CSetOverriddenStatusAction::Accept(CMarketEventActionVisitor& visitor) const
{
    visitor.VisitSetOverriddenStatus(*this);
}

CMarketEventActionPtr CSetOverriddenStatusAction::Clone() const
{
    return std::make_shared<CSetOverriddenStatusAction>(static_cast<const CSetInstrumentStatusAction&>(*this));
}

// ----- price action -----

const std::wstring& CPriceAction::TypeDescriptor()
{
    static const std::wstring id = L"{9BACCD0C-A3EF-463d-AA83-F0AD7BC9B35C}";
    return id;
}

void CPriceAction::Notify(const CMarketEvent& event, CMarketEventClient& client) const
{
    client.OnPriceAction(event.GetTargets(), m_priceActionKind);
}

uint32_t CPriceAction::GetSerializedSize(const CBlobField&) const
{
    return kActionSectionHeader + 4;
}

bool CPriceAction::Write(CBlobField& blob) const
{
    return WriteActionSection(blob, 1, [&] { return blob.WriteInt32(m_priceActionKind); });
}

bool CPriceAction::Read(CBlobField& blob)
{
    return ReadActionSection(blob, 1, [&] { return blob.ReadInt32(m_priceActionKind); });
}

void CPriceAction::Accept(CMarketEventActionVisitor& visitor) const
{
    visitor.VisitPriceAction(*this);
}

CMarketEventActionPtr CPriceAction::Clone() const
{
    return std::make_shared<CPriceAction>(*this);
}

// ----- start auction -----

const std::wstring& CStartAuctionAction::TypeDescriptor()
{
    static const std::wstring id = L"{FCAAE5FE-5995-425e-8A17-DEC782187728}";
    return id;
}

void CStartAuctionAction::Notify(const CMarketEvent& event, CMarketEventClient& client) const
{
    client.OnStartAuction(event.GetTargets(), m_auctionKind);
}

uint32_t CStartAuctionAction::GetSerializedSize(const CBlobField&) const
{
    return kActionSectionHeader + 4;
}

bool CStartAuctionAction::Write(CBlobField& blob) const
{
    return WriteActionSection(blob, kVersion, [&] { return blob.WriteInt32(m_auctionKind); });
}

bool CStartAuctionAction::Read(CBlobField& blob)
{
    return ReadActionSection(blob, kVersion, [&] {
        int32_t kind = 0;
        if (!blob.ReadInt32(kind))
            return false;
        m_auctionKind = kind;
        return true;
    });
}

void CStartAuctionAction::Accept(CMarketEventActionVisitor& visitor) const
{
    visitor.VisitStartAuction(*this);
}

CMarketEventActionPtr CStartAuctionAction::Clone() const
{
    return std::make_shared<CStartAuctionAction>(*this);
}

// ----- new day -----

const std::wstring& CNewDayAction::TypeDescriptor()
{
    static const std::wstring id = L"{9F89B928-D1C6-4063-BFE9-C3A931C14F8B}";
    return id;
}

void CNewDayAction::Notify(const CMarketEvent& event, CMarketEventClient& client) const
{
    client.OnNewDay(event.GetTargets());
}

uint32_t CNewDayAction::GetSerializedSize(const CBlobField&) const
{
    return kActionSectionHeader;
}

bool CNewDayAction::Write(CBlobField& blob) const
{
    return WriteActionSection(blob, 1, [] { return true; });
}

bool CNewDayAction::Read(CBlobField& blob)
{
    return ReadActionSection(blob, 1, [] { return true; });
}

void CNewDayAction::Accept(CMarketEventActionVisitor& visitor) const
{
    visitor.VisitNewDay(*this);
}

CMarketEventActionPtr CNewDayAction::Clone() const
{
    return std::make_shared<CNewDayAction>(*this);
}

// ----- revert -----

const std::wstring& CRevertAction::TypeDescriptor()
{
    static const std::wstring id = L"{F0C09A03-9E72-4a8a-8EE5-FAE9EAE29C01}";
    return id;
}

void CRevertAction::Notify(const CMarketEvent& event, CMarketEventClient& client) const
{
    client.OnRevert(event.GetTargets());
}

uint32_t CRevertAction::GetSerializedSize(const CBlobField&) const
{
    return kActionSectionHeader;
}

bool CRevertAction::Write(CBlobField& blob) const
{
    return WriteActionSection(blob, 1, [] { return true; });
}

bool CRevertAction::Read(CBlobField& blob)
{
    return ReadActionSection(blob, 1, [] { return true; });
}

void CRevertAction::Accept(CMarketEventActionVisitor& visitor) const
{
    visitor.VisitRevert(*this);
}

CMarketEventActionPtr CRevertAction::Clone() const
{
    return std::make_shared<CRevertAction>(*this);
}

// ----- transition session -----

const std::wstring& CTransitionSessionAction::TypeDescriptor()
{
    static const std::wstring id = L"{A33401EC-5E9B-49f1-9EFC-6DB44643B0EC}";
    return id;
}

void CTransitionSessionAction::Notify(const CMarketEvent&, CMarketEventClient& client) const
{
    client.OnTransitionSession(m_seriesId, m_sessionId);
}

uint32_t CTransitionSessionAction::GetSerializedSize(const CBlobField&) const
{
    return kActionSectionHeader + 8;
}

bool CTransitionSessionAction::Write(CBlobField& blob) const
{
    return WriteActionSection(blob, 1, [&] { return blob.WriteInt32(m_sessionId) && blob.WriteInt32(m_seriesId); });
}

bool CTransitionSessionAction::Read(CBlobField& blob)
{
    return ReadActionSection(blob, 0, [&] { return blob.ReadInt32(m_sessionId) && blob.ReadInt32(m_seriesId); });
}

void CTransitionSessionAction::Accept(CMarketEventActionVisitor& visitor) const
{
    visitor.VisitTransitionSession(*this);
}

CMarketEventActionPtr CTransitionSessionAction::Clone() const
{
    return std::make_shared<CTransitionSessionAction>(*this);
}

// ----- set auction in progress -----

const std::wstring& CSetAuctionInProgressAction::TypeDescriptor()
{
    static const std::wstring id = L"{19C3A4F4-9396-4f13-AC1A-FAB6A879EE58}";
    return id;
}

void CSetAuctionInProgressAction::Notify(const CMarketEvent& event, CMarketEventClient& client) const
{
    client.OnSetAuctionInProgress(event.GetTargets(), m_inProgress);
}

uint32_t CSetAuctionInProgressAction::GetSerializedSize(const CBlobField&) const
{
    return kActionSectionHeader + 4;
}

bool CSetAuctionInProgressAction::Write(CBlobField& blob) const
{
    return WriteActionSection(blob, 1, [&] { return blob.WriteInt32(m_inProgress ? 1 : 0); });
}

bool CSetAuctionInProgressAction::Read(CBlobField& blob)
{
    return ReadActionSection(blob, 0, [&] { return blob.ReadBool(m_inProgress); });
}

void CSetAuctionInProgressAction::Accept(CMarketEventActionVisitor& visitor) const
{
    visitor.VisitSetAuctionInProgress(*this);
}

CMarketEventActionPtr CSetAuctionInProgressAction::Clone() const
{
    return std::make_shared<CSetAuctionInProgressAction>(*this);
}
