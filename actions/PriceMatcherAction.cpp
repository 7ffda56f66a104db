#include "actions/PriceMatcherAction.h"

#include "records/ActionLogElements.h"
#include "records/BlobField.h"
#include "records/ZQRecord.h"

namespace
{
// Section length, version, engine id, kind and new state; base part.
constexpr uint32_t kMatchActionFixedSize = 4 + 1 + 4 + 4 + 4 + CoreActionTypes::CBaseAction::kBaseSerialisedSize;
static_assert(kMatchActionFixedSize == 22);

std::unique_ptr<CXmlElement> MakeValueElement(const wchar_t* tag, int32_t value)
{
    auto element = std::make_unique<CXmlElement>(tag, 0);
    element->SetIntAttribute(L"Value", value);
    return element;
}
}

const wchar_t* GetPriceMatcherKindName(uint32_t kind) noexcept
{
    switch (kind)
    {
    case PriceMatcherKind::DEL:
        return L"DEL";
    case PriceMatcherKind::UPD:
        return L"UPD";
    case PriceMatcherKind::QUERY:
        return L"QUERY";
    case PriceMatcherKind::UNKNOWN:
        return L"UNKNOWN";
    default:
        return L"<Unknown>";
    }
}

CPriceMatcherAction::CPriceMatcherAction() : CActionVisitorImpl(kTypeCode) {}

CPriceMatcherAction::CPriceMatcherAction(const CPriceMatcher& matcher, uint32_t kind)
    : CActionVisitorImpl(kTypeCode), m_matcher(matcher), m_kind(kind)
{
}

CPriceMatcherAction::CPriceMatcherAction(const CPriceMatcherAction& other) = default;

CPriceMatcherAction::~CPriceMatcherAction() = default;

std::unique_ptr<CoreActionTypes::CBaseAction> CPriceMatcherAction::Clone() const
{
    return std::make_unique<CPriceMatcherAction>(*this);
}

void CPriceMatcherAction::SetUpdate(uint32_t newPriceState) noexcept
{
    m_kind = UPD;
    m_newPriceState = newPriceState;
}

uint32_t CPriceMatcherAction::GetSerialisedSize(CBlobField& blob) const
{
    return kMatchActionFixedSize + m_matcher.GetSerialisedSize(blob);
}

bool CPriceMatcherAction::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && SerialiseBase(blob) &&
           blob.WriteUInt32(m_engineId.Get()) && m_matcher.Serialise(blob) && blob.WriteUInt32(m_kind) &&
           blob.WriteFlags32(m_newPriceState);
}

bool CPriceMatcherAction::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    uint32_t engineId = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version == 0 || !DeserialiseBase(blob) ||
        !blob.ReadUInt32(engineId))
        return false;
    m_engineId = CEngineId(engineId);
    return m_matcher.Deserialise(blob) && blob.ReadUInt32(m_kind) && blob.ReadFlags32(m_newPriceState);
}

std::unique_ptr<CXmlElement> CPriceMatcherAction::CreateLogElement(const CIDAndLocatorResolutionDB& naming) const
{
    auto element = MakeLogElement(L"PRICEMATCH");

    auto action = std::make_unique<CXmlElement>(L"ACTION", 0);
    action->SetStringAttribute(L"Type", GetPriceMatcherKindName(m_kind));
    if (m_kind == UPD)
        action->SetStringAttribute(L"NewState", GetPriceStateName(m_newPriceState));
    element->AddChild(std::move(action));

    const uint32_t flags = m_matcher.GetFlags();
    const auto has = [flags](uint32_t bits) { return (flags & bits) != 0; };
    auto match = std::make_unique<CXmlElement>(L"MATCH", 0);
    match->SetAttribute(L"Type", GetPriceMatcherCriteriaText(flags));
    if (has(CPriceMatcher::COMPANY | CPriceMatcher::EXCLUDE_COMPANY))
        match->AddChild(MakeValueElement(L"COMPANY", m_matcher.GetCompanyId()));
    if (has(CPriceMatcher::PRICEOWNER | CPriceMatcher::OWNER_OR_UPDATER))
        match->AddChild(MakeValueElement(L"OWNER", m_matcher.GetOwner()));
    if (has(CPriceMatcher::ACTIONUSER | CPriceMatcher::OWNER_OR_UPDATER))
        match->AddChild(MakeValueElement(L"MODIFIER", m_matcher.GetActionUser()));
    if (has(CPriceMatcher::BROKER))
        match->AddChild(MakeValueElement(L"BROKER", m_matcher.GetBrokerId()));
    if (has(CPriceMatcher::BIDASK))
    {
        auto side = std::make_unique<CXmlElement>(L"BIDASK", 0);
        side->SetStringAttribute(L"Value", GetBidAskName(m_matcher.GetBidAsk()));
        match->AddChild(std::move(side));
    }
    if (has(CPriceMatcher::INSTRUMENT))
        match->AddChild(CreateInstrumentElement(m_matcher.GetInstrument(), naming));
    element->AddChild(std::move(match));

    AddEngineId(*element);
    return element;
}
