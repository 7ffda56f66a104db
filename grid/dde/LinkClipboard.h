#pragma once
// The "Link" data on the desktop's clipboard (its own MIME type holding the
// application, topic and item bytes).

#include <string>

class QMimeData;

bool HasLinkClipboardData();
// The bytes of the clipboard's "Link" data; false when it holds none.
bool ReadLinkClipboardBytes(std::string& bytes);
bool ReadLinkClipboardData(std::wstring& application, std::wstring& topic, std::wstring& item);
bool GetLinkFormulaFromClipboard(std::wstring& formula);
bool ReadLinkClipboardItem(std::wstring& item);
// Adds the bytes to data that is going to the clipboard.
void PutLinkData(QMimeData& data, const std::string& bytes);
