#pragma once
// The multi-action package (family 3, type id 40): a list of actions in
// sending order, option bits and a label naming the window that built it.
// The client sends it to ask a server for changes, and servers push it to
// announce what other parties did. Each action travels as its type code,
// then its own section, so an action of an unknown code is read as a
// placeholder that skips its section and keeps the results in line.
//
// Towards older servers the body goes in the legacy envelope (type id 37):
// byte 1, 8, an empty data-field vector, 1, a 27-byte nested package header,
// then the body as an inner section.

#include "actions/BaseAction.h"
#include "packages/TypedPackage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CoreActionTypes
{
// The option bits: only the low three are kept.
enum EMultiActionOptions : uint32_t
{
    // Only the actions an auction obstructs are held back, not the package.
    IndependentActions = 4,
};

// What the reader met.
enum EMultiActionReadFlags : uint32_t
{
    UnknownActionRead = 1,     // an action of an unregistered type code
    UnknownOptionBitsRead = 2, // option bits above the low three (dropped)
};

// The labels of the windows that build packages.
namespace MultiActionSourceLabel
{
inline constexpr const wchar_t* Deal = L"Zentry: Deal";
inline constexpr const wchar_t* DealBasket = L"Zentry: Deal Basket";
inline constexpr const wchar_t* OrderBook = L"Zentry: Order Book";
inline constexpr const wchar_t* MassOrderEntry = L"Zentry: Mass Order Entry";
inline constexpr const wchar_t* OptionExercise = L"Zentry: Option Exercise";
inline constexpr const wchar_t* ManualDeal = L"Zentry: Manual Deal";
inline constexpr const wchar_t* SpreadDeal = L"Zentry: Spread Deal";
}

class CMultiActionRecord : public CorePackageTypes::CTypedPackage<3, 40>
{
public:
    static constexpr uint8_t kVersion = 3;
    static constexpr uint8_t kLegacyTypeId = 37;
    static constexpr uint32_t kOptionMask = 7;
    // What the legacy envelope adds in front of the current body.
    static constexpr uint32_t kLegacyEnvelopeSize = 49;

    using CActions = std::vector<std::unique_ptr<CBaseAction>>;

    CMultiActionRecord();
    explicit CMultiActionRecord(std::wstring label);
    // Reads a received body; throws CorePackageTypes::CPackage::XBadPackageData
    // when it cannot be read.
    CMultiActionRecord(const uint8_t* data, uint32_t length, CSerializerContainer& serializers,
                       const int32_t& encoding);
    // Copies the fields and clones every action; the copy is not in the
    // legacy envelope.
    CMultiActionRecord(const CMultiActionRecord& other);
    ~CMultiActionRecord() override;

    CorePackageTypes::CPackagePtr Clone() const override;
    // Exactly the bytes the body writer needs with the blob's encoding.
    uint32_t GetSerialisedSize() const override;
    // Fails on the first action that cannot be written (a placeholder never
    // can) and when the room runs out.
    bool WriteBody() override;
    // Reads either envelope; rows a newer writer appended are skipped.
    bool ReadBody() override;

    // Appends the action and owns it; null is ignored.
    void AddAction(std::unique_ptr<CBaseAction> action);
    void Reserve(size_t count) { m_actions.reserve(m_actions.size() + count); }
    // Moves the other package's actions, in order, to the end of this one.
    void TakeActionsFrom(CMultiActionRecord& other);
    const CActions& GetActions() const noexcept { return m_actions; }
    CActions& GetActions() noexcept { return m_actions; }
    void ClearActions() noexcept { m_actions.clear(); }

    // Keeps options & 7.
    void SetOptions(uint32_t options) noexcept { m_options = options & kOptionMask; }
    uint32_t GetOptions() const noexcept { return m_options; }
    bool HasOptions(uint32_t mask) const noexcept { return (m_options & mask) == mask; }
    uint32_t GetReadFlags() const noexcept { return m_readFlags; }

    const std::wstring& GetLabel() const noexcept { return m_label; }
    void SetLabel(std::wstring label) { m_label = std::move(label); }

    // Whether the body is written in the legacy envelope (type id 37).
    void SetLegacyEnvelope(bool legacy) noexcept { m_legacyEnvelope = legacy ? 1 : 0; }
    bool IsLegacyEnvelope() const noexcept { return m_legacyEnvelope != 0; }

private:
    uint32_t GetInnerSize(CBlobField& measure) const;
    bool WriteInner();
    bool ReadInner(uint8_t version);

    CActions m_actions;
    uint32_t m_options = 0;
    uint32_t m_readFlags = 0;
    std::wstring m_label;
    uint32_t m_legacyEnvelope = 0;
};
}
