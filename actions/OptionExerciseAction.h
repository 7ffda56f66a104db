#pragma once
// The exercise of an option held by a party: which option, how much, for
// whom, and when.

#include "actions/ActionVisitorImpl.h"
#include "actions/LoggingAction.h"
#include "foundation/DiscriminatedRational.h"
#include "foundation/SystemTime.h"
#include "records/InstLocator.h"

class COptionExerciseAction : public CActionVisitorImpl<COptionExerciseAction, CLoggingAction>
{
public:
    using CQuantity = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;

    static constexpr ActionTypeCode kTypeCode = 0x800010;
    static constexpr uint8_t kVersion = 3;
    // Exercise flags.
    static constexpr uint32_t IgnoreSessionOptionExercise = 0x1;

    COptionExerciseAction() : CActionVisitorImpl(kTypeCode) {}
    // Flags 0, exercised now (UTC).
    COptionExerciseAction(const CInstLocator& instrument, const CQuantity& quantity, int32_t brokerId,
                          int32_t companyId, int32_t userId, int32_t traderId, int32_t accountId);
    COptionExerciseAction(const COptionExerciseAction&) = default;

    const wchar_t* GetName() const override { return L"Option Exercise"; }
    CEngineId GetEngineId() const override { return CEngineId(); }
    std::unique_ptr<CoreActionTypes::CBaseAction> Clone() const override;
    // 95 bytes.
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    // Version 3: base part, instrument, quantity, broker, company, user,
    // trader and account ids, flags, exercise time.
    bool Serialise(CBlobField& blob) const override;
    // Versions from 1: the flags from 2, the time from 3. Whenever the time is
    // not read (an older version or any failure) it becomes now.
    bool Deserialise(CBlobField& blob) override;
    // "EXERCISEOPTION": "INSTRUMENT", then the quantity, the ids, the flag
    // and the time.
    std::unique_ptr<CXmlElement> CreateLogElement(const CIDAndLocatorResolutionDB& naming) const override;

    bool GetIgnoreSessionOptionExercise() const noexcept { return (m_flags & IgnoreSessionOptionExercise) != 0; }
    void SetIgnoreSessionOptionExercise(bool ignore) noexcept
    {
        m_flags = ignore ? (m_flags | IgnoreSessionOptionExercise) : (m_flags & ~IgnoreSessionOptionExercise);
    }
    uint32_t GetExerciseFlags() const noexcept { return m_flags; }
    const CInstLocator& GetInstrument() const noexcept { return m_instrument; }
    const CQuantity& GetQuantity() const noexcept { return m_quantity; }
    int32_t GetBrokerId() const noexcept { return m_brokerId; }
    int32_t GetCompanyId() const noexcept { return m_companyId; }
    int32_t GetUserId() const noexcept { return m_userId; }
    int32_t GetTraderId() const noexcept { return m_traderId; }
    int32_t GetAccountId() const noexcept { return m_accountId; }
    const CSystemTime& GetExerciseTime() const noexcept { return m_exerciseTime; }

private:
    bool ReadFields(CBlobField& blob);

    uint32_t m_flags = 0;
    CInstLocator m_instrument;
    CQuantity m_quantity;
    int32_t m_brokerId = 0;
    int32_t m_companyId = 0;
    int32_t m_userId = 0;
    int32_t m_traderId = 0;
    int32_t m_accountId = 0;
    CSystemTime m_exerciseTime;
};
