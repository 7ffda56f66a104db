#pragma once
// An instrument of a server's static data: its kind (atomic, sequential or
// combination), id, code and name. The concrete kinds add what they own.

#include <cstdint>
#include <string>

class CInstTypeBase
{
public:
    enum EKind : int32_t
    {
        KindAtomic = 100,
        KindSequential = 300,
        KindCombination = 400,
    };

    virtual ~CInstTypeBase() = default;

    int32_t GetKind() const noexcept { return m_kind; }
    uint32_t GetInstrumentId() const noexcept { return m_instrumentId; }
    const std::wstring& GetCode() const noexcept { return m_code; }
    const std::wstring& GetName() const noexcept { return m_name; }
    virtual const wchar_t* GetTypeName() const noexcept = 0;

protected:
    CInstTypeBase(int32_t kind, uint32_t instrumentId, std::wstring code, std::wstring name)
        : m_kind(kind), m_instrumentId(instrumentId), m_code(std::move(code)), m_name(std::move(name))
    {
    }
    CInstTypeBase(const CInstTypeBase&) = default;
    CInstTypeBase& operator=(const CInstTypeBase&) = delete;

private:
    int32_t m_kind;
    uint32_t m_instrumentId;
    std::wstring m_code;
    std::wstring m_name;
};

// The type name of a kind code: "Atomic Instrument", "Sequential
// Instrument", "Combination Instrument", else "Unknown Instrument".
const wchar_t* GetInstrumentTypeName(int32_t kind) noexcept;
