#pragma once
// In place of the framework's command-line parser: what the program was
// asked to do with its arguments. Each argument goes to ParseParam in order,
// a switch without its switch character. An argument is a switch when it
// starts with "-", or with "/" followed by a switch the parser knows (so a
// path that starts with "/" stays a path). The framework's own switches are
// "dde" (open through a DDE command), "p" (print the file), "pt" (print the
// file to the printer, driver and port of the next three arguments) and
// "DRONE:" with a window number (recognised; the frame reads it itself); the
// first plain argument is the file or link to open.

#include <string>
#include <vector>

namespace platform
{
class CCommandLineInfo
{
public:
    enum EShellCommand
    {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
    };

    CCommandLineInfo() = default;
    CCommandLineInfo(const CCommandLineInfo&) = default;
    CCommandLineInfo& operator=(const CCommandLineInfo&) = default;
    virtual ~CCommandLineInfo() = default;

    // The framework's handling of one argument (switch character removed
    // when isSwitch is set); unknown switches are ignored.
    virtual void ParseParam(const std::wstring& param, bool isSwitch, bool isLast);
    // Whether a "/" argument names a switch of this parser (compared without
    // regard to case).
    virtual bool IsKnownSwitch(const std::wstring& name) const;

    bool m_bShowSplash = true;
    EShellCommand m_nShellCommand = FileNew;
    std::wstring m_strFileName;
    std::wstring m_strPrinterName;
    std::wstring m_strDriverName;
    std::wstring m_strPortName;

protected:
    // Case-insensitive comparison of whole texts.
    static bool SameSwitch(const std::wstring& a, const wchar_t* b);

private:
    // Arguments of "pt" still expected: printer, driver, port.
    int m_printToArguments = 0;
};

// Passes every argument (without the program's name) to the parser.
void ParseCommandLine(CCommandLineInfo& info, const std::vector<std::wstring>& arguments);
}
