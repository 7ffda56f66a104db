#pragma once
// The instrument permission tree of a permissions manager: the permission
// records the server sent, arranged by the structure of their locators
// (instrument, sequence, period kind, range of items), each level with a
// wildcard child (id 2147483647, period kind 0, range (2147483647,
// 2147483647)). A lookup applies the wildcard branch of each level before the
// specific one, so the most specific record that covers a locator decides
// its mask.

#include "packages/InstPermissionRecord.h"

#include <list>
#include <memory>

class IInstCollection;

class CInstPermissionNodeRoot
{
public:
    class CNode;

    CInstPermissionNodeRoot();
    CInstPermissionNodeRoot(const CInstPermissionNodeRoot& other);
    CInstPermissionNodeRoot& operator=(const CInstPermissionNodeRoot& other);
    ~CInstPermissionNodeRoot();

    // Stores a copy of the record at its place, creating the nodes on its
    // path; a later record of the same path replaces an earlier one. An
    // instrument's node kind comes from the collection: atomic and
    // combination instruments are leaves, sequential ones have the lower
    // levels. False, nothing created, for an instrument the collection does
    // not know (unless its id is the wildcard) or of another kind.
    bool Insert(const CInstPermissionRecord& record, const IInstCollection* collection);
    // Gives the record the mask of the most specific leaf covering its
    // locator; the mask stays as it was where none covers it.
    void Resolve(CInstPermissionRecord& record) const;
    // Appends a copy of every leaf record that is set, in key order.
    bool CollectSetRecords(std::list<std::unique_ptr<CInstPermissionRecord>>& records) const;
    // Deletes every node below the root.
    void Clear() noexcept;
    bool IsEmpty() const noexcept;

private:
    std::unique_ptr<CNode> m_node;
};
