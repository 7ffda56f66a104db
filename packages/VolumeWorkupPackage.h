#pragma once
// The command the client sends while a deal is worked up (family 3, type id
// 71): propose more volume, cancel its proposal, or finish, for the
// negotiation and the announcement (sequence number) it answers. The server
// answers with a handshake whose type id 3 means success; the client never
// receives this kind.

#include "foundation/DiscriminatedRational.h"
#include "packages/TypedPackage.h"

#include <cstdint>

class CVolumeWorkupPackage : public CorePackageTypes::CTypedPackage<3, 71>
{
public:
    using CPtr = boost::intrusive_ptr<CVolumeWorkupPackage>;
    using CVolume = Quintrel_Numeric::CDiscriminatedRational<Quintrel_Numeric::CQuantityTag>;

    enum ECommand : int32_t
    {
        Propose = 0,
        Cancel = 1,
        Finish = 2,
    };

    // Result codes of a workup command as the server reports them.
    enum EResult : int32_t
    {
        Success = 0,
        InvalidNegotiation = 1,
        InvalidParty = 2,
        InvalidPhase = 3,
        InvalidProposal = 4,
        InvalidCommand = 5,
    };

    static constexpr uint8_t kVersion = 1;
    static constexpr uint32_t kSerialisedSize = 33;

    CVolumeWorkupPackage() = default;
    CVolumeWorkupPackage(uint32_t negotiationId, uint32_t sequenceNumber, int32_t command, const CVolume& volume);
    CVolumeWorkupPackage(const CVolumeWorkupPackage& other) = default;
    ~CVolumeWorkupPackage() override;

    static CPtr CreatePropose(uint32_t negotiationId, uint32_t sequenceNumber,
                                                       const CVolume& volume);
    static CPtr CreateCancel(uint32_t negotiationId, uint32_t sequenceNumber);
    static CPtr CreateFinish(uint32_t negotiationId, uint32_t sequenceNumber);

    CorePackageTypes::CPackagePtr Clone() const override;
    // Always 33.
    uint32_t GetSerialisedSize() const override;
    // Section, version 1, negotiation id, sequence number, command, volume
    // numerator and denominator.
    bool WriteBody() override;
    // Any version from 1; a command outside 0 to 2 fails the body.
    bool ReadBody() override;

    uint32_t GetNegotiationId() const noexcept { return m_negotiationId; }
    uint32_t GetSequenceNumber() const noexcept { return m_sequenceNumber; }
    int32_t GetCommand() const noexcept { return m_command; }
    const CVolume& GetVolume() const noexcept { return m_volume; }

private:
    uint32_t m_negotiationId = 0;
    uint32_t m_sequenceNumber = 0;
    int32_t m_command = Propose;
    CVolume m_volume;
};

// "Propose", "Cancel", "Finish"; "<Unknown>" for any other command.
const wchar_t* GetWorkupCommandName(int32_t command) noexcept;
// "Success", "Invalid Negotiation", "Invalid Party", "Invalid Phase",
// "Invalid Proposal", "Invalid Command"; "<Unknown>" for any other code.
const wchar_t* GetWorkupResultName(int32_t code) noexcept;
