#pragma once
// Authenticator credentials as the server lists them: two numbers, a set of
// stored password hashes, a text and a last value, all only carried by the
// client.

#include "packages/PasswordHashSet.h"

#include <cstdint>
#include <memory>
#include <string>

class CBlobField;

class CAuthenticatorCredentialsRecord
{
public:
    static constexpr uint8_t kVersion = 2;
    static constexpr uint8_t kMinimumVersion = 1;

    CAuthenticatorCredentialsRecord() = default;
    CAuthenticatorCredentialsRecord(const CAuthenticatorCredentialsRecord& other) = default;
    CAuthenticatorCredentialsRecord& operator=(const CAuthenticatorCredentialsRecord& other) = default;
    virtual ~CAuthenticatorCredentialsRecord();

    virtual std::unique_ptr<CAuthenticatorCredentialsRecord> Clone() const;

    int32_t GetFirstNumber() const noexcept { return m_firstNumber; }
    void SetFirstNumber(int32_t value) noexcept { m_firstNumber = value; }
    int32_t GetSecondNumber() const noexcept { return m_secondNumber; }
    void SetSecondNumber(int32_t value) noexcept { m_secondNumber = value; }
    const CPasswordHashSet& GetPasswordHashes() const noexcept { return m_passwordHashes; }
    CPasswordHashSet& GetPasswordHashes() noexcept { return m_passwordHashes; }
    const std::wstring& GetText() const noexcept { return m_text; }
    void SetText(std::wstring text) { m_text = std::move(text); }
    uint32_t GetLastValue() const noexcept { return m_lastValue; }
    void SetLastValue(uint32_t value) noexcept { m_lastValue = value; }

    // One section, version 2: the two numbers, the hash set's own section,
    // the text, the last value (read from version 2 only).
    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);

private:
    int32_t m_firstNumber = 1;
    int32_t m_secondNumber = 0;
    CPasswordHashSet m_passwordHashes;
    std::wstring m_text;
    uint32_t m_lastValue = 0;
};
