#pragma once
// The base of the summaries of an instrument's trading: when the summary was
// made (UTC), the instrument it describes and the object it was made for.

#include "foundation/SystemTime.h"
#include "records/InstLocator.h"

#include <memory>

class CBaseSummary
{
public:
    // The creation time is the UTC time now.
    explicit CBaseSummary(const CInstLocator& instrument = CInstLocator(), const void* associated = nullptr);
    CBaseSummary(const CBaseSummary& other) = default;
    CBaseSummary& operator=(const CBaseSummary& other) = default;
    virtual ~CBaseSummary() = default;

    // A new copy of the concrete summary.
    virtual std::unique_ptr<CBaseSummary> Clone() const = 0;

    CSystemTime GetCreationTime() const noexcept { return m_created; }
    const CInstLocator& GetInstLocator() const noexcept { return m_instrument; }
    void SetInstLocator(const CInstLocator& instrument) noexcept { m_instrument = instrument; }
    const void* GetAssociated() const noexcept { return m_associated; }

private:
    CSystemTime m_created;
    CInstLocator m_instrument;
    const void* m_associated;
};
