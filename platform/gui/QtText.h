#pragma once
// Wide text to and from Qt's strings.

#include <string>

#include <QString>

namespace gui
{
inline QString ToQString(const std::wstring& text) { return QString::fromStdWString(text); }
inline std::wstring FromQString(const QString& text) { return text.toStdWString(); }
}
