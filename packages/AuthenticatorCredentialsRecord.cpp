#include "packages/AuthenticatorCredentialsRecord.h"

#include "records/BlobField.h"

CAuthenticatorCredentialsRecord::~CAuthenticatorCredentialsRecord() = default;

std::unique_ptr<CAuthenticatorCredentialsRecord> CAuthenticatorCredentialsRecord::Clone() const
{
    return std::make_unique<CAuthenticatorCredentialsRecord>(*this);
}

uint32_t CAuthenticatorCredentialsRecord::GetSerialisedSize(const CBlobField& blob) const
{
    return 17 + m_passwordHashes.GetSerialisedSize(blob) + blob.GetStringSize(m_text);
}

bool CAuthenticatorCredentialsRecord::Serialise(CBlobField& blob) const
{
    CBlobField::CWritableBloblet section(blob);
    return section.IsValid() && blob.WriteUInt8(kVersion) && blob.WriteInt32(m_firstNumber) &&
           blob.WriteInt32(m_secondNumber) && m_passwordHashes.Write(blob) && blob.WriteString(m_text) &&
           blob.WriteUInt32(m_lastValue);
}

bool CAuthenticatorCredentialsRecord::Deserialise(CBlobField& blob)
{
    CBlobField::CReadableBloblet section(blob);
    uint8_t version = 0;
    if (!section.IsValid() || !blob.ReadUInt8(version) || version < kMinimumVersion ||
        !blob.ReadInt32(m_firstNumber) || !blob.ReadInt32(m_secondNumber) || !m_passwordHashes.Read(blob) ||
        !blob.ReadString(m_text))
        return false;
    return version < 2 || blob.ReadUInt32(m_lastValue);
}
