#pragma once
// The user-rights test of a session's permissions: whether the logged-in
// user holds a right at a level (1 read, 2 read and write). Each session's
// permissions manager answers it.

#include <cstdint>

class ICheckPermissions
{
public:
    virtual ~ICheckPermissions() = default;
    virtual bool HasUserRight(int32_t right, int32_t level) const = 0;
};
