#include "packages/InstrumentState.h"

#include "foundation/Exception.h"
#include "packages/TradingSession.h"
#include "records/BlobField.h"

#include <stdexcept>

std::wstring GetAllowedActionsText(uint32_t mask)
{
    std::wstring text;
    for (uint32_t bit = 1; bit != 0x80000000u; bit <<= 1)
        if (mask & bit)
        {
            if (!text.empty())
                text += L", ";
            text += nsTradingSessions::GetSessionRightName(bit);
        }
    return text;
}

void CInstrumentState::SetBaseStatus(uint32_t mask, std::wstring text)
{
    m_baseMask = mask;
    m_baseText = std::move(text);
}

void CInstrumentState::SetOverriddenStatus(uint32_t mask, std::wstring text)
{
    m_overrideMask = mask;
    m_overrideText = std::move(text);
    m_overridden = true;
}

void CInstrumentState::SetAuctionInProgress(bool started)
{
    if (started)
        ++m_auctions;
    else if (m_auctions == 0)
        throw kx::_std_exception<std::out_of_range>(L"< 0 auctions in progress is invalid");
    else
        --m_auctions;
}

std::wstring CInstrumentState::GetAllowedActionsText() const
{
    return ::GetAllowedActionsText(GetEffectiveMask());
}

std::wstring CInstrumentState::GetStatusText() const
{
    const std::wstring& text = m_overridden ? m_overrideText : m_baseText;
    return text.empty() ? GetAllowedActionsText() : text;
}

std::wstring CInstrumentState::GetBaseStatusText() const
{
    return m_baseText.empty() ? GetAllowedActionsText() : m_baseText;
}

uint32_t CInstrumentState::GetSerializedSize(const CBlobField& blob) const
{
    return kFixedSize + blob.GetStringSize(m_overrideText) + blob.GetStringSize(m_baseText);
}

bool CInstrumentState::Write(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteUInt32(m_overrideMask) &&
           blob.WriteUInt32(m_baseMask) && blob.WriteInt32(m_overridden ? 1 : 0) && blob.WriteString(m_overrideText) &&
           blob.WriteString(m_baseText) && blob.WriteUInt32(static_cast<uint32_t>(m_auctions));
}

bool CInstrumentState::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || !blob.ReadUInt32(m_overrideMask) ||
        !blob.ReadUInt32(m_baseMask) || !blob.ReadBool(m_overridden) || !blob.ReadString(m_overrideText) ||
        !blob.ReadString(m_baseText))
        return false;
    if (version < 2)
        return true;
    uint32_t auctions = 0;
    if (!blob.ReadUInt32(auctions) || auctions > INT32_MAX)
        return false;
    m_auctions = static_cast<int32_t>(auctions);
    return true;
}

CInstrumentStateCollection::CInstrumentStateCollection() : m_auctions(std::make_shared<int32_t>(0)) {}

CInstrumentStateCollection::CStatePtr CInstrumentStateCollection::GetState(const CInstLocator& locator) const
{
    const auto found = m_states.find(ReduceLocator(locator));
    return found == m_states.end() ? nullptr : found->second;
}

bool CInstrumentStateCollection::IsAuctionInProgress(const CInstLocator& locator) const
{
    const CStatePtr state = GetState(locator);
    return state && state->IsAuctionInProgress();
}

void CInstrumentStateCollection::SetInstrumentStatus(const CInstLocator& locator, uint32_t mask, std::wstring text)
{
    CStatePtr& state = m_states[ReduceLocator(locator)];
    if (!state)
        state = std::make_shared<CInstrumentState>();
    state->SetBaseStatus(mask, std::move(text));
}

void CInstrumentStateCollection::SetOverriddenStatus(const CInstLocator& locator, uint32_t mask, std::wstring text)
{
    if (const CStatePtr state = GetState(locator))
        state->SetOverriddenStatus(mask, std::move(text));
}

void CInstrumentStateCollection::Revert(const CInstLocator& locator)
{
    if (const CStatePtr state = GetState(locator))
        state->Revert();
}

void CInstrumentStateCollection::SetAuctionInProgress(const CInstLocator& locator, bool started)
{
    const CInstLocator key = ReduceLocator(locator);
    CStatePtr state = GetState(key);
    if (!state)
        state = std::make_shared<CInstrumentState>();
    // The state refuses an end where none is in progress before the shared
    // counter moves, so the counter stays the sum of the states' counts.
    state->SetAuctionInProgress(started);
    *m_auctions += started ? 1 : -1;
    m_states[key] = std::move(state);
}

uint32_t CInstrumentStateCollection::GetSerializedSize(const CBlobField& blob) const
{
    uint32_t size = 9 + 9;
    for (const auto& [key, state] : m_states)
        size += CInstLocator::kSerializedSize + (state ? state->GetSerializedSize(blob) : 0);
    return size;
}

bool CInstrumentStateCollection::Write(CBlobField& blob) const
{
    if (m_states.size() > INT32_MAX)
        return false;
    CBlobField::CWritableBloblet section(blob);
    if (!section.IsValid() || !blob.WriteUInt8(kVersion))
        return false;
    {
        CBlobField::CWritableBloblet map(blob);
        if (!map.IsValid() || !blob.WriteUInt8(kMapVersion) || !blob.WriteInt32(static_cast<int32_t>(m_states.size())))
            return false;
        for (const auto& [key, state] : m_states)
            if (!state || !key.Write(blob) || !state->Write(blob))
                return false;
    }
    return blob.WriteInt32(*m_auctions);
}

bool CInstrumentStateCollection::Read(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version))
        return false;
    if (version == 0)
        return true;
    {
        CBlobField::CReadableBloblet map(blob);
        uint8_t mapVersion = 0;
        int32_t count = 0;
        if (!map.IsValid() || !blob.ReadUInt8(mapVersion) || mapVersion == 0 || !blob.ReadInt32(count) || count < 0 ||
            static_cast<uint64_t>(count) * kMinimumEntrySize > blob.GetRemaining() ||
            m_states.size() + static_cast<uint64_t>(count) > kMaximumStates)
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            CInstLocator key;
            auto state = std::make_shared<CInstrumentState>();
            if (!key.Read(blob) || !state->Read(blob))
                return false;
            m_states.emplace(key, std::move(state));
        }
    }
    return version < 2 || blob.ReadInt32(*m_auctions);
}
