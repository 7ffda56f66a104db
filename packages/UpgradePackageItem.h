#pragma once
// One item of an upgrade package: two numbers and two texts that the client
// only carries.

#include <cstdint>
#include <string>

class CBlobField;

class CUpgradePackageItem
{
public:
    static constexpr uint8_t kVersion = 1;
    static constexpr uint8_t kMinimumVersion = 1;

    CUpgradePackageItem() = default;
    CUpgradePackageItem(int32_t firstNumber, std::wstring firstText, std::wstring secondText, int32_t secondNumber)
        : m_firstNumber(firstNumber), m_firstText(std::move(firstText)), m_secondText(std::move(secondText)),
          m_secondNumber(secondNumber)
    {
    }

    int32_t GetFirstNumber() const noexcept { return m_firstNumber; }
    const std::wstring& GetFirstText() const noexcept { return m_firstText; }
    const std::wstring& GetSecondText() const noexcept { return m_secondText; }
    int32_t GetSecondNumber() const noexcept { return m_secondNumber; }

    bool operator==(const CUpgradePackageItem& other) const = default;

    // One section, version 1: first number, first text, second text, second
    // number. The second number changes only when the whole item was read.
    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);

private:
    int32_t m_firstNumber = 0;
    std::wstring m_firstText;
    std::wstring m_secondText;
    int32_t m_secondNumber = 0;
};
