#include "platform/security/MachineId.h"

#include <cctype>
#include <fstream>

namespace platform
{
bool ReadMachineId(std::string& id)
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
    {
        std::ifstream file(path);
        std::string line;
        if (!file || !std::getline(file, line))
            continue;
        bool hex = line.size() == 32;
        for (const char c : line)
            hex = hex && std::isxdigit(static_cast<unsigned char>(c));
        if (!hex)
            continue;
        id = line;
        return true;
    }
    return false;
}
}
