#pragma once
// The static-data list packages: one package of family 3 carries the whole
// list of one kind of record. All arrive from the server; the client itself
// sends only the empty price-format list whose label names the request
// ("GET PRICE FORMAT RECORDS").
//
// A list of owned records deletes them with itself: a consumer that keeps
// records moves them out of the list first.

#include "packages/AuctionInstanceRecord.h"
#include "packages/AuthenticatorCredentialsRecord.h"
#include "packages/BPFAssociation.h"
#include "packages/CompanyAccounts.h"
#include "packages/ContainerRecord.h"
#include "packages/EngineInstanceRecord.h"
#include "packages/GroupRecord.h"
#include "packages/ModifyCompanyAccounts.h"
#include "packages/PriceFormatRecord.h"
#include "packages/UpgradePackageRecord.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace CorePackageTypes
{
// Engine ids travel as 32-bit unsigned values.
template <> struct CContainerElement<CEngineId>
{
    static constexpr uint32_t kMinimumSize = 4;
    static uint32_t GetSize(CBlobField&, const CEngineId&) noexcept { return 4; }
    static bool Write(CBlobField& blob, const CEngineId& id) { return blob.WriteUInt32(id.Get()); }
    static bool Read(CBlobField& blob, CEngineId& id)
    {
        uint32_t value = 0;
        if (!blob.ReadUInt32(value))
            return false;
        id.Set(value);
        return true;
    }
};
}

// 3/38: price formats, extended form. Sent empty with the request's label.
using CPriceFormatListPackage =
    CorePackageTypes::CContainerRecord<std::list<std::unique_ptr<CPriceFormatRecord>>, 3, 38,
                                       CorePackageTypes::EContainerForm::Extended>;
// 3/44: authenticator credentials, extended form.
using CAuthenticatorCredentialsListPackage =
    CorePackageTypes::CContainerRecord<std::list<std::unique_ptr<CAuthenticatorCredentialsRecord>>, 3, 44,
                                       CorePackageTypes::EContainerForm::Extended>;
// 3/107: broker price-format associations, answered to the association
// request (3/106).
using CBPFAssociationListPackage = CorePackageTypes::CContainerRecord<std::list<std::unique_ptr<CBPFAssociation>>, 3, 107>;
// 3/48: permission groups, answered to "DO GROUP ACTION".
using CGroupListPackage = CorePackageTypes::CContainerRecord<std::list<CGroupRecord>, 3, 48>;
// 3/49: a list of integers.
using CIntegerListPackage = CorePackageTypes::CContainerRecord<std::list<int32_t>, 3, 49>;
// 3/50: transaction engine instances, answered to "GET TRANSACTION ENGINE
// INSTANCES COLLECTION".
using CEngineInstanceListPackage = CorePackageTypes::CContainerRecord<std::list<CEngineInstanceRecord>, 3, 50>;
// 3/74: changes of company trading accounts, pushed by the server.
using CModifyCompanyAccountsListPackage = CorePackageTypes::CContainerRecord<TrAcc::CModifyCompanyAccountsList, 3, 74>;
// 3/75: every company's trading accounts, answered to "GET ACCOUNTS".
using CCompanyAccountsListPackage =
    CorePackageTypes::CContainerRecord<std::list<std::unique_ptr<TrAcc::CCompanyAccounts>>, 3, 75>;
// 3/87: auction instances.
using CAuctionInstanceListPackage = CorePackageTypes::CContainerRecord<std::list<CAuctionInstanceRecord>, 3, 87>;
// 0/0: a list of engine ids; only ever part of another body (the
// instrument set).
using CEngineIdListPackage = CorePackageTypes::CContainerRecord<std::vector<CEngineId>, 0, 0>;
// 3/98: upgrade packages, answered to "GET UPGRADE PACKAGES".
using CUpgradePackageListPackage =
    CorePackageTypes::CContainerRecord<std::list<std::unique_ptr<CUpgradePackageRecord>>, 3, 98>;
