#pragma once
// Splits a text at white space into words, as server address lists are written.

#include <string>
#include <vector>

// Appends each run of characters that are not white space to words, in order.
// White space is that of the classic locale: blank, tab, line feed, vertical
// tab, form feed, carriage return.
void SplitWords(const std::wstring& text, std::vector<std::wstring>& words);
