#pragma once
// The version of a persisted class's layout in one save or load through the
// framework's archives. A context is made once per save (the newest version)
// or load (the stored version) and handed to every object's serialize
// routine, which reads or writes the fields that exist in that version. A
// stored version the class cannot read is refused at construction, before
// any object is read.

#include "foundation/Exception.h"

#include <cstdint>
#include <exception>

class CSerializationContext
{
public:
    // Carries no text: whoever catches it says what the user sees.
    class XIncompatibleVersion : public kx::_std_exception<std::exception>
    {
    };

    // Throws XIncompatibleVersion unless oldest <= version <= newest.
    CSerializationContext(uint32_t oldest, uint32_t newest, uint32_t version, bool storing);
    // Whether the records archived under this context begin with their class
    // tag and version: each persisted class answers for its own versions.
    virtual bool HasClassTags() const = 0;
    virtual ~CSerializationContext() = default;

    uint32_t GetVersion() const noexcept { return m_version; }
    bool IsStoring() const noexcept { return m_storing; }

private:
    bool m_storing;
    uint32_t m_version;
};

// The context of a class with a fixed readable range: saving writes Written,
// loading accepts Oldest to Newest, and the class-tag question answers
// whether the version in use is above Threshold (a class whose only version
// is 1 passes 0: always true).
template <uint32_t Oldest, uint32_t Newest, uint32_t Threshold, uint32_t Written = Newest>
class CFixedRangeSerializationContext : public CSerializationContext
{
public:
    static constexpr uint32_t kOldest = Oldest;
    static constexpr uint32_t kNewest = Newest;
    static constexpr uint32_t kWritten = Written;

    // For saving.
    CFixedRangeSerializationContext() : CSerializationContext(Oldest, Newest, Written, true) {}
    // For loading what was stored with that version.
    explicit CFixedRangeSerializationContext(uint32_t storedVersion)
        : CSerializationContext(Oldest, Newest, storedVersion, false)
    {
    }
    bool HasClassTags() const override { return GetVersion() > Threshold; }
};
