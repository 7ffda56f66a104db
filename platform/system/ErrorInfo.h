#pragma once
// The calling thread's error information: the description a failed platform
// call leaves behind for its caller, kept until the caller takes it.

#include <string>

namespace platform
{
// Replaces the thread's error information.
void SetErrorInfo(std::wstring description);
// Takes the thread's error information, which is then gone; false when the
// thread has none.
bool GetErrorInfo(std::wstring& description);
}
