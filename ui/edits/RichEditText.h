#pragma once
// The text a rich edit control has selected, as the control hands it out:
// paragraph breaks as carriage returns, the text ending at its first NUL.

#include <string>

class QTextEdit;

std::wstring GetRichEditSelectedText(const QTextEdit& control);
