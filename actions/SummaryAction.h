#pragma once
// An action that carries a summary S by value: its blob is a section with
// version 1, the base part and the summary's own form; it reports the
// default engine id.

#include "actions/BaseAction.h"
#include "records/BlobField.h"
#include "records/InstLocator.h"

template <typename S> class CSummaryAction : public CoreActionTypes::CBaseAction
{
public:
    static constexpr uint8_t kVersion = 1;

    explicit CSummaryAction(ActionTypeCode typeCode) : CBaseAction(typeCode) {}
    CSummaryAction(const CSummaryAction& other) = default;

    CEngineId GetEngineId() const override { return CEngineId(); }
    // The summary's size plus the section length, version and base part.
    uint32_t GetSerialisedSize(CBlobField& blob) const override
    {
        return m_summary.GetSerialisedSize(blob) + 5 + kBaseSerialisedSize;
    }
    bool Serialise(CBlobField& blob) const override
    {
        CBlobField::CWritableBloblet section(blob);
        return section.IsValid() && blob.WriteUInt8(kVersion) && SerialiseBase(blob) && m_summary.Serialise(blob);
    }
    bool Deserialise(CBlobField& blob) override
    {
        CBlobField::CReadableBloblet section(blob);
        uint8_t version = 0;
        return section.IsValid() && blob.ReadUInt8(version) && version != 0 && DeserialiseBase(blob) &&
               m_summary.Deserialise(blob);
    }

    virtual CInstLocator GetInstLocator() const { return m_summary.GetInstLocator(); }
    // Copies the summary in; true.
    virtual bool SetSummary(const S& summary)
    {
        m_summary = summary;
        return true;
    }
    virtual const S& GetSummary() const { return m_summary; }
    virtual S& GetSummary() { return m_summary; }

private:
    S m_summary;
};
