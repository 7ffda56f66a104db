#pragma once

// -1, 0 or 1 as the first value sorts before, with or after the second, by
// the type's own operator<; list controls sort their rows by it.
template <typename T> int CompareValues(const T& first, const T& second)
{
    return first < second ? -1 : (second < first ? 1 : 0);
}
