#pragma once
// The nine kinds of market event action: send a message, set or override an
// instrument status and revert it, start an auction or mark one in
// progress, start a new trading day, act on prices, and move a series of
// trading sessions on. Empty actions (made by the factory while an event is
// read) are filled by Read; texts read keep their length, the setters limit
// them.

#include "packages/MarketEventAction.h"

#include <cstdint>
#include <string>

class CSendMessageAction : public CMarketEventAction
{
public:
    static constexpr size_t kMaxMessageLength = 255;
    static const std::wstring& TypeDescriptor();

    CSendMessageAction() = default;
    explicit CSendMessageAction(const std::wstring& message);

    const std::wstring& GetMessage() const noexcept { return m_message; }
    // More than 255 characters raise XValidationError.
    void SetMessage(const std::wstring& message);

    void Notify(const CMarketEvent& event, CMarketEventClient& client) const override;
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    bool Read(CBlobField& blob) override;
    void Accept(CMarketEventActionVisitor& visitor) const override;
    const std::wstring& GetTypeDescriptor() const override { return TypeDescriptor(); }
    CMarketEventActionPtr Clone() const override;

private:
    std::wstring m_message;
};

// The allowed-action flags (the trading-session rights bits) and the status
// text that a fired event puts into instrument states.
class CSetInstrumentStatusAction : public CMarketEventAction
{
public:
    static constexpr size_t kMaxStatusTextLength = 127;
    static const std::wstring& TypeDescriptor();

    CSetInstrumentStatusAction() = default;
    explicit CSetInstrumentStatusAction(uint32_t stateFlags);
    CSetInstrumentStatusAction(uint32_t stateFlags, const std::wstring& statusText);

    uint32_t GetStateFlags() const noexcept { return m_stateFlags; }
    const std::wstring& GetStatusText() const noexcept { return m_statusText; }
    // More than 127 characters raise XValidationError.
    void SetStatusText(const std::wstring& text);

    void Notify(const CMarketEvent& event, CMarketEventClient& client) const override;
    // An event that is not internal needs a status text with more than
    // blanks, tabs and line ends.
    int32_t Validate(const CMarketEvent& event) const override;
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    bool Read(CBlobField& blob) override;
    void Accept(CMarketEventActionVisitor& visitor) const override;
    const std::wstring& GetTypeDescriptor() const override { return TypeDescriptor(); }
    CMarketEventActionPtr Clone() const override;

private:
    uint32_t m_stateFlags = 0;
    std::wstring m_statusText;
};

// As the status it derives from; its section holds that action's whole
// section.
class CSetOverriddenStatusAction : public CSetInstrumentStatusAction
{
public:
    static const std::wstring& TypeDescriptor();

    CSetOverriddenStatusAction() = default;
    explicit CSetOverriddenStatusAction(uint32_t stateFlags);
    // The other action's flags and text.
    explicit CSetOverriddenStatusAction(const CSetInstrumentStatusAction& status);

    void Notify(const CMarketEvent& event, CMarketEventClient& client) const override;
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    bool Read(CBlobField& blob) override;
    void Accept(CMarketEventActionVisitor& visitor) const override;
    const std::wstring& GetTypeDescriptor() const override { return TypeDescriptor(); }
    CMarketEventActionPtr Clone() const override;
};

class CPriceAction : public CMarketEventAction
{
public:
    enum EPriceActionKind : int32_t
    {
        NoAction = 0,
        WithdrawPrices = 1,
        DeletePrices = 2,
    };
    static const std::wstring& TypeDescriptor();

    CPriceAction() = default;
    explicit CPriceAction(int32_t priceActionKind) : m_priceActionKind(priceActionKind) {}

    int32_t GetPriceActionKind() const noexcept { return m_priceActionKind; }

    void Notify(const CMarketEvent& event, CMarketEventClient& client) const override;
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    bool Read(CBlobField& blob) override;
    void Accept(CMarketEventActionVisitor& visitor) const override;
    const std::wstring& GetTypeDescriptor() const override { return TypeDescriptor(); }
    CMarketEventActionPtr Clone() const override;

private:
    int32_t m_priceActionKind = NoAction;
};

class CStartAuctionAction : public CMarketEventAction
{
public:
    enum EAuctionKind : int32_t
    {
        OpeningAuction = 1,
        IntradayAuction = 2,
        ClosingAuction = 4,
    };
    static constexpr uint8_t kVersion = 2;
    static const std::wstring& TypeDescriptor();

    CStartAuctionAction() = default;
    explicit CStartAuctionAction(int32_t auctionKind) : m_auctionKind(auctionKind) {}

    int32_t GetAuctionKind() const noexcept { return m_auctionKind; }

    void Notify(const CMarketEvent& event, CMarketEventClient& client) const override;
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    // Sections before version 2 do not read.
    bool Read(CBlobField& blob) override;
    void Accept(CMarketEventActionVisitor& visitor) const override;
    const std::wstring& GetTypeDescriptor() const override { return TypeDescriptor(); }
    CMarketEventActionPtr Clone() const override;

private:
    int32_t m_auctionKind = 0;
};

class CNewDayAction : public CMarketEventAction
{
public:
    static const std::wstring& TypeDescriptor();

    void Notify(const CMarketEvent& event, CMarketEventClient& client) const override;
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    bool Read(CBlobField& blob) override;
    void Accept(CMarketEventActionVisitor& visitor) const override;
    const std::wstring& GetTypeDescriptor() const override { return TypeDescriptor(); }
    CMarketEventActionPtr Clone() const override;
};

class CRevertAction : public CMarketEventAction
{
public:
    static const std::wstring& TypeDescriptor();

    void Notify(const CMarketEvent& event, CMarketEventClient& client) const override;
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    bool Read(CBlobField& blob) override;
    void Accept(CMarketEventActionVisitor& visitor) const override;
    const std::wstring& GetTypeDescriptor() const override { return TypeDescriptor(); }
    CMarketEventActionPtr Clone() const override;
};

// Moves a series of trading sessions on; the session id is passed on with
// it. The section holds the session id before the series id.
class CTransitionSessionAction : public CMarketEventAction
{
public:
    static const std::wstring& TypeDescriptor();

    CTransitionSessionAction() = default;
    CTransitionSessionAction(int32_t seriesId, int32_t sessionId) : m_seriesId(seriesId), m_sessionId(sessionId) {}

    int32_t GetSeriesId() const noexcept { return m_seriesId; }
    int32_t GetSessionId() const noexcept { return m_sessionId; }

    void Notify(const CMarketEvent& event, CMarketEventClient& client) const override;
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    // Any version reads, 0 included.
    bool Read(CBlobField& blob) override;
    void Accept(CMarketEventActionVisitor& visitor) const override;
    const std::wstring& GetTypeDescriptor() const override { return TypeDescriptor(); }
    CMarketEventActionPtr Clone() const override;

private:
    int32_t m_seriesId = 0;
    int32_t m_sessionId = 0;
};

class CSetAuctionInProgressAction : public CMarketEventAction
{
public:
    static const std::wstring& TypeDescriptor();

    CSetAuctionInProgressAction() = default;
    explicit CSetAuctionInProgressAction(bool inProgress) : m_inProgress(inProgress) {}

    bool IsInProgress() const noexcept { return m_inProgress; }

    void Notify(const CMarketEvent& event, CMarketEventClient& client) const override;
    uint32_t GetSerializedSize(const CBlobField& blob) const override;
    bool Write(CBlobField& blob) const override;
    // Any version reads, 0 included.
    bool Read(CBlobField& blob) override;
    void Accept(CMarketEventActionVisitor& visitor) const override;
    const std::wstring& GetTypeDescriptor() const override { return TypeDescriptor(); }
    CMarketEventActionPtr Clone() const override;

private:
    bool m_inProgress = false;
};
