#pragma once
// The named command (family 3, type id 1): the general request of the
// protocol. An upper-case command text names what the server is to do; ten
// integer, ten string and three floating argument slots carry its parameters.
// The server reads every slot whatever the command; callers fill the slots
// their command uses and leave the others at their defaults.

#include "packages/TypedPackage.h"

#include <array>
#include <cstdint>
#include <string>

namespace CorePackageTypes
{
class CTSCommand : public CTypedPackage<3, 1>
{
public:
    static constexpr size_t kIntegerSlots = 10;
    static constexpr size_t kStringSlots = 10;
    static constexpr size_t kDoubleSlots = 3;
    static constexpr uint8_t kVersion = 1;

    CTSCommand() = default;
    explicit CTSCommand(std::wstring command) : Command(std::move(command)) {}
    CTSCommand(const CTSCommand& other) = default;
    ~CTSCommand() override;

    CPackagePtr Clone() const override;
    // 69 + the eleven strings, each 4 + its bytes in the blob's encoding (2
    // a UTF-16 unit while none is chosen).
    uint32_t GetSerialisedSize() const override;
    // Section, version 1, command, integer slots, string slots, doubles.
    bool WriteBody() override;
    // Refuses version 0 and a body that ends before the last double; bytes
    // after it are skipped.
    bool ReadBody() override;

    std::wstring Command;
    // Slots 1 to 10 (1 to 3 for the doubles) at indexes 0 to 9 (0 to 2).
    std::array<int32_t, kIntegerSlots> IntegerArgs{};
    std::array<std::wstring, kStringSlots> StringArgs;
    std::array<double, kDoubleSlots> DoubleArgs{};
};
}
