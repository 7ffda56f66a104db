#pragma once
// The byte block of a list of 32-bit ids that the per-account favourites
// keep in the account's named data: a 32-bit count, then each id, all
// little-endian, with no version byte.

#include <cstdint>
#include <vector>

class IFavouritesAccount;
namespace kx
{
class CBitBucket;
}

// Appends the block's ids. The count is not trusted: nothing is reserved for
// it, and reading stops at the first id the bytes do not hold. False when the
// block ends before its count (the ids read stay appended; the read position
// goes back to where the block began).
bool ReadIdBlock(kx::CBitBucket& block, std::vector<int32_t>& ids);
// Writes the block and stores it under the name; false, storing nothing, when
// it could not be written.
bool StoreIdBlock(IFavouritesAccount& account, const wchar_t* name, const std::vector<int32_t>& ids);
