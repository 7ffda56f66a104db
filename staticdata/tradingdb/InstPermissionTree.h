#pragma once
// The instrument permission tree of a permissions manager: a control tree of
// permission records (atomic and combination instruments and the default
// record as leaves, sequential instruments by sequence, period kind and range
// of items). A lookup applies the wildcard branch of each level before the
// specific one, so the most specific record that covers a locator decides
// its mask.

#include "packages/InstPermissionRecord.h"
#include "staticdata/properties/InstCtrlTree.h"

class CInstPermissionNodeRoot : public CInstCtrlRootLevel<CInstPermissionRecord>
{
public:
    CInstPermissionNodeRoot() = default;
    // Every node is copied.
    CInstPermissionNodeRoot(const CInstPermissionNodeRoot& other) = default;

    // An instrument's child kind comes from the collection: a leaf for
    // atomic (100) and combination (400) instruments, a sequential node for
    // sequential ones (300). False, nothing created, for an instrument of
    // another kind, or one the collection does not know unless its id is the
    // wildcard (the default record).
    bool Insert(const CInstPermissionRecord& record, const IInstCollection& collection) override;
};
