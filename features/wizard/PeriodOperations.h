#pragma once
// Whether an instrument offers the periods of a sequence: the tests the
// wizard's pages and its builder ask of an instrument type (a type that is
// not sequential answers false), and whether an account's instrument has the
// period a locator names.

#include <cstdint>

class CInstLocator;
class CInstTypeBase;
struct CInterestContext;

namespace nsWorkbookWiz
{
// True when the sequential type has an adaptor for the sequence.
bool HasSequence(const CInstTypeBase& type, int32_t sequenceId);
// True when the type's adaptor for the sequence allows single periods.
bool AllowsSinglePeriods(const CInstTypeBase& type, int32_t sequenceId);
// True when the type's adaptor for the sequence allows period spreads.
bool AllowsSpreads(const CInstTypeBase& type, int32_t sequenceId);

// The same tests with the sequence id held, for the filters of the pages.
class CSequenceTest
{
public:
    explicit CSequenceTest(int32_t sequenceId) : m_sequenceId(sequenceId) {}
    bool operator()(const CInstTypeBase& type) const { return HasSequence(type, m_sequenceId); }

private:
    int32_t m_sequenceId;
};

// False for a locator that is not valid; true when the account has no
// session (nothing can be checked then), or when the session does not know
// the instrument's type as sequential; otherwise whether the instrument has
// an adaptor for the locator's sequence.
bool InstrumentHasPeriod(const CInterestContext* context, int32_t accountId, const CInstLocator& locator);
}
