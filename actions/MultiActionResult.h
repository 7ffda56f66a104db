#pragma once
// The result the server returns for one action of a multi-action package,
// and the family of result data it may carry. Result data kinds are named by
// a GUID; the process-wide registry (CActionResultFactory) makes the kind
// that a received GUID names.
//
// A result is one section: version 1, two 32-bit values, a text, whether
// data follows (and then whether a reader must understand it, the kind's
// GUID in its 16 raw bytes and the data's own section), then a trailing
// 32-bit value. The client carries the values and the text unchanged.

#include "foundation/Exception.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

struct GUID;
class CBlobField;

class CMultiActionResult
{
public:
    class CResultData;
    using CResultDataCreator = std::unique_ptr<CResultData> (*)();

    // A result kind GUID registered twice.
    class XRegistered : public kx::_std_exception<std::exception>
    {
    };

    static constexpr uint8_t kVersion = 1;
    // A result's section without its text and data; also the smallest
    // section a reader accepts (version 0, empty text, no data).
    static constexpr uint32_t kSizeWithoutText = 21;

    // Adds a kind to the process-wide registry; XRegistered for a known GUID.
    static void RegisterResultType(const GUID& typeId, CResultDataCreator creator);
    // True when the results answer all actionCount actions (a shorter list is
    // a failure) and none carries a failure (CFailedActionResult or a kind
    // derived from it); results without data are successes.
    static bool AllSucceeded(const std::vector<CMultiActionResult>& results, size_t actionCount);

    // Empty text, values 0, no data.
    CMultiActionResult();
    // Clones the other result's data.
    CMultiActionResult(const CMultiActionResult& other);
    CMultiActionResult(CMultiActionResult&& other) noexcept;
    CMultiActionResult& operator=(CMultiActionResult other) noexcept;
    ~CMultiActionResult();
    void Swap(CMultiActionResult& other) noexcept;

    uint32_t GetSerialisedSize(CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    // Data of a registered kind is read as that kind; data of an unknown kind
    // is skipped, unless it is marked as one that must be understood, which
    // fails the read.
    bool Deserialise(CBlobField& blob);

    const std::wstring& GetText() const noexcept { return m_text; }
    void SetText(std::wstring text) { m_text = std::move(text); }
    int32_t GetFirstValue() const noexcept { return m_firstValue; }
    int32_t GetSecondValue() const noexcept { return m_secondValue; }
    int32_t GetTrailingValue() const noexcept { return m_trailingValue; }
    void SetValues(int32_t first, int32_t second, int32_t trailing) noexcept
    {
        m_firstValue = first;
        m_secondValue = second;
        m_trailingValue = trailing;
    }
    // What the server says about the action; null when nothing.
    const CResultData* GetData() const noexcept { return m_data.get(); }
    void SetData(std::unique_ptr<CResultData> data);

private:
    std::wstring m_text;
    int32_t m_firstValue = 0;
    int32_t m_secondValue = 0;
    int32_t m_trailingValue = 0;
    std::unique_ptr<CResultData> m_data;
};

// What the server says about one action.
class CMultiActionResult::CResultData
{
public:
    virtual ~CResultData() = default;
    // The GUID that names the kind.
    virtual GUID GetTypeId() const = 0;
    virtual std::unique_ptr<CResultData> Clone() const = 0;
    // Whether a reader that does not know the kind must fail.
    virtual bool MustBeUnderstood() const { return false; }
    virtual uint32_t GetSerialisedSize(CBlobField& blob) const = 0;
    virtual bool Serialise(CBlobField& blob) const = 0;
    virtual bool Deserialise(CBlobField& blob) = 0;
};
