#pragma once
// One upgrade package that the server offers: an id (the key the trading
// database keeps it under), three texts, three numbers and its items, all
// carried by the client without further meaning.

#include "packages/UpgradePackageItem.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

class CBlobField;

class CUpgradePackageRecord
{
public:
    using CItems = std::list<std::unique_ptr<CUpgradePackageItem>>;

    static constexpr uint8_t kVersion = 2;
    static constexpr uint8_t kMinimumVersion = 1;

    CUpgradePackageRecord() = default;
    // Makes a new item for each item of the other record, in list order.
    CUpgradePackageRecord(const CUpgradePackageRecord& other);
    CUpgradePackageRecord& operator=(const CUpgradePackageRecord& other);
    ~CUpgradePackageRecord();

    int32_t GetId() const noexcept { return m_id; }
    void SetId(int32_t id) noexcept { m_id = id; }
    const std::wstring& GetFirstText() const noexcept { return m_firstText; }
    void SetFirstText(std::wstring text) { m_firstText = std::move(text); }
    const CItems& GetItems() const noexcept { return m_items; }
    CItems& GetItems() noexcept { return m_items; }
    const std::wstring& GetSecondText() const noexcept { return m_secondText; }
    void SetSecondText(std::wstring text) { m_secondText = std::move(text); }
    const std::wstring& GetThirdText() const noexcept { return m_thirdText; }
    void SetThirdText(std::wstring text) { m_thirdText = std::move(text); }
    int32_t GetFirstNumber() const noexcept { return m_firstNumber; }
    void SetFirstNumber(int32_t value) noexcept { m_firstNumber = value; }
    int32_t GetSecondNumber() const noexcept { return m_secondNumber; }
    void SetSecondNumber(int32_t value) noexcept { m_secondNumber = value; }
    int32_t GetThirdNumber() const noexcept { return m_thirdNumber; }
    void SetThirdNumber(int32_t value) noexcept { m_thirdNumber = value; }

    // One section, version 2: id, the three texts, the first two numbers, the
    // item count, each item's section, the third number (from version 2). A
    // read replaces the items the record held.
    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);

private:
    int32_t m_id = 0;
    std::wstring m_firstText;
    CItems m_items;
    std::wstring m_secondText;
    std::wstring m_thirdText;
    int32_t m_firstNumber = 0;
    int32_t m_secondNumber = 0;
    int32_t m_thirdNumber = 0;
};
