#pragma once
// The system's machine identifier: the 32 hexadecimal digits that the system
// keeps for the life of its installation (/etc/machine-id, else the message
// bus's copy), in place of the system volume's serial number where a key
// must be bound to one machine.

#include <string>

namespace platform
{
// False, leaving id, when the system keeps no readable identifier.
bool ReadMachineId(std::string& id);
}
