#pragma once
// The kind of a user as user records and active-user records carry it (one
// byte on the wire). Rights in chat rooms and elsewhere are granted by kind:
// brokers and system administrators on one side, traders on the other.

#include <cstdint>

enum UserType : uint8_t
{
    UserTypeBroker = 1,
    UserTypeTrader = 2,
    UserTypeSystemAdministrator = 5,
    UserTypeTraderReadOnly = 6,
};
