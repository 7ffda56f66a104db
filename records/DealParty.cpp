#include "records/DealParty.h"

#include "records/BlobField.h"

namespace DealRecord
{
bool WriteIdsAndNames(CBlobField& blob, const CDealParty& party)
{
    return blob.WriteInt32(party.CompanyId) && blob.WriteInt32(party.BrokerId) && blob.WriteInt32(party.TraderId) &&
           blob.WriteInt32(party.UserId) && blob.WriteString(party.CompanyName) &&
           blob.WriteString(party.BrokerName) && blob.WriteString(party.TraderName) &&
           blob.WriteString(party.UserName);
}

bool ReadIdsAndNames(CBlobField& blob, CDealParty& party)
{
    return blob.ReadInt32(party.CompanyId) && blob.ReadInt32(party.BrokerId) && blob.ReadInt32(party.TraderId) &&
           blob.ReadInt32(party.UserId) && blob.ReadString(party.CompanyName) && blob.ReadString(party.BrokerName) &&
           blob.ReadString(party.TraderName) && blob.ReadString(party.UserName);
}

bool WriteAccount(CBlobField& blob, const CDealParty& party)
{
    return blob.WriteInt32(party.AccountId) && blob.WriteString(party.AccountName);
}

bool ReadAccount(CBlobField& blob, CDealParty& party)
{
    return blob.ReadInt32(party.AccountId) && blob.ReadString(party.AccountName);
}

uint32_t PartySize(const CBlobField& blob, const CDealParty& party)
{
    return 16 + blob.GetStringSize(party.CompanyName) + blob.GetStringSize(party.BrokerName) +
           blob.GetStringSize(party.TraderName) + blob.GetStringSize(party.UserName) + 4 +
           blob.GetStringSize(party.AccountName);
}
}
