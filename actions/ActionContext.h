#pragma once
// The root of every action: three context words that every action carries
// and copies but never writes to a blob or a log, and the action's name for
// people.

#include <array>
#include <cstddef>
#include <cstdint>

// The 32-bit code that names an action kind in the multi-action package and
// in the action factory.
using ActionTypeCode = uint32_t;

class CActionContext
{
public:
    static constexpr size_t kContextWords = 3;

    CActionContext() noexcept = default;
    CActionContext(const CActionContext&) noexcept = default;
    CActionContext& operator=(const CActionContext&) = delete;
    virtual ~CActionContext() = default;

    // A constant text naming the action kind.
    virtual const wchar_t* GetName() const = 0;

    uint32_t GetContextWord(size_t index) const noexcept { return m_words.at(index); }
    void SetContextWord(size_t index, uint32_t value) { m_words.at(index) = value; }

private:
    // Two cleared words and the default context value, 0.
    std::array<uint32_t, kContextWords> m_words{};
};
