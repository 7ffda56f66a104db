#pragma once
// Which state changes a set of the user's prices allows as a whole, for the
// menu that acts on many prices at once: each live price adds the changes
// its state and its instrument's permitted states allow.
// Window thread only.

#include <vector>

#include "records/PriceLocator.h"

namespace Zentry::ServerConnection
{
class COrdoSession;
}

struct CPriceStateChanges
{
    bool mayBecomeFirm = false;
    bool mayBecomeIndicative = false;
    bool mayBeWithheld = false;
    bool operator==(const CPriceStateChanges&) const = default;
};

// Prices the session's registry no longer holds are skipped. A firm price
// may be withheld or made indicative, an indicative one made firm or
// withheld, a withheld one made firm or indicative, each as far as the
// instrument permits the state; a stop or take-profit order may only be
// withheld (it clears what earlier prices allowed). Becoming firm needs an
// instrument state that allows order entry.
CPriceStateChanges PriceStateChangeScan(const Zentry::ServerConnection::COrdoSession& session,
                                        const std::vector<CPriceLocator>& locators);
