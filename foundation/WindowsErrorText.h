#pragma once
// The system's message text for an error code (errno values on this system).

#include <cstdint>
#include <ostream>

// Appends the system's text for the code; for a code without one, "Windows
// Error Code 0x" and the code in upper-case hexadecimal. The stream's
// formatting flags are left as they were.
void AppendWindowsErrorText(std::wostream& stream, uint32_t code);
