#pragma once
// The description a failed platform call left on the calling thread.

#include <string>

// Takes the calling thread's error information and answers its description;
// empty when the thread has none. Never fails. Call it on the thread of the
// failed call, right after it: the information is gone once read.
std::wstring GetComErrorDescription();
