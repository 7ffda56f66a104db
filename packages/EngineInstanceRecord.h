#pragma once
// One transaction engine instance of the server: its type, the id that prices
// name their engine by, its name, and three values the client only carries.

#include "records/PriceLocator.h"

#include <cstdint>
#include <string>

class CBlobField;

class CEngineInstanceRecord
{
public:
    // Engine types the client acts on.
    enum EEngineType : int32_t
    {
        StandardEngine = 0,
        AutoMatchingEngine = 3,
        PriceFeedEngine = 5,
        PricePriorityFifoEngine = 6,
    };

    static constexpr uint8_t kVersion = 4;
    static constexpr uint8_t kMinimumVersion = 1;

    CEngineInstanceRecord() = default;
    CEngineInstanceRecord(int32_t engineType, CEngineId engineId, std::wstring name)
        : m_engineType(engineType), m_engineId(engineId), m_name(std::move(name))
    {
    }

    int32_t GetEngineType() const noexcept { return m_engineType; }
    void SetEngineType(int32_t type) noexcept { m_engineType = type; }
    CEngineId GetEngineId() const noexcept { return m_engineId; }
    void SetEngineId(CEngineId id) noexcept { m_engineId = id; }
    const std::wstring& GetName() const noexcept { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    bool GetFirstFlag() const noexcept { return m_firstFlag; }
    void SetFirstFlag(bool flag) noexcept { m_firstFlag = flag; }
    int32_t GetNumber() const noexcept { return m_number; }
    void SetNumber(int32_t number) noexcept { m_number = number; }
    bool GetSecondFlag() const noexcept { return m_secondFlag; }
    void SetSecondFlag(bool flag) noexcept { m_secondFlag = flag; }

    bool operator==(const CEngineInstanceRecord& other) const = default;

    // One section, version 4: type, id, name, first flag (from version 2),
    // number (from version 3), second flag (from version 4).
    uint32_t GetSerialisedSize(const CBlobField& blob) const;
    bool Serialise(CBlobField& blob) const;
    bool Deserialise(CBlobField& blob);

private:
    int32_t m_engineType = StandardEngine;
    CEngineId m_engineId;
    std::wstring m_name;
    bool m_firstFlag = false;
    int32_t m_number = 0;
    bool m_secondFlag = false;
};

// The display name of an engine type: "Standard Transaction Engine" and the
// others of the table, "Unknown Engine Type" for a code without a name.
const wchar_t* EngineTypeName(int32_t engineType) noexcept;
