#pragma once
// The permissions of every connected session at once: a feature that a user
// right allows is available only when at least one session is connected and
// every connected session grants the right. Accounts add their session's
// permissions when it has logged on and remove them when they disconnect.
// Window thread only.

#include <cstdint>
#include <vector>

class ICheckPermissions;

class CConnectedPermissions
{
public:
    // Rights asked at level 2: design mode of the workbook frame, and no
    // second confirmation of deals.
    static constexpr int32_t kDesignModeRight = 21;
    static constexpr int32_t kNoDoubleDealConfirmationRight = 22;

    static CConnectedPermissions& Instance();

    // Appended at the end (the same object may be added twice).
    void Add(ICheckPermissions& permissions);
    // Removes every entry of the object.
    void Remove(const ICheckPermissions& permissions);
    // False without a connected session; else whether every entry grants the
    // right at the level, asked in order up to the first refusal.
    bool AllGrant(int32_t right, int32_t level) const;

private:
    std::vector<ICheckPermissions*> m_permissions;
};
