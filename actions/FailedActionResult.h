#pragma once
// A failed action: the server's error message. Kinds that add details derive
// from it; a result whose data is one of them is a failure.

#include "actions/XmlBasedResultData.h"

#include <string>

struct GUID;

class CFailedActionResult : public CXmlBasedResultData
{
public:
    static const GUID kTypeId;
    static constexpr uint8_t kVersion = 1;

    // "An unknown error occurred on the server."
    CFailedActionResult();
    explicit CFailedActionResult(std::wstring message);

    GUID GetTypeId() const override;
    std::unique_ptr<CResultData> Clone() const override;
    // A section: version 1, the message.
    uint32_t GetSerialisedSize(CBlobField& blob) const override;
    bool Serialise(CBlobField& blob) const override;
    // Refuses version 0.
    bool Deserialise(CBlobField& blob) override;
    // "ErrorMessage".
    void WriteLogAttributes(CXmlElement& element) const override;

    std::wstring GetErrorMessage() const { return m_message; }
    void SetErrorMessage(std::wstring message) { m_message = std::move(message); }

private:
    std::wstring m_message;
};
