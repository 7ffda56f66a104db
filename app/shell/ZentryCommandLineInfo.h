#pragma once
// The program's command line: the framework's parser with three switches of
// the program's own, compared without regard to case and introduced by "/"
// or "-": "FilePath" followed by the folder that replaces the configuration
// folder, "NoSplash", and "NamedConfigDirectory" followed by the name of a
// configuration location. Everything else is the framework's.

#include <string>

#include "platform/framework/CommandLineInfo.h"

class CZentryCommandLineInfo : public platform::CCommandLineInfo
{
public:
    void ParseParam(const std::wstring& param, bool isSwitch, bool isLast) override;
    bool IsKnownSwitch(const std::wstring& name) const override;

    bool HasFilePath() const noexcept { return m_filePathGiven; }
    std::wstring GetFilePath() const { return m_filePath; }
    bool HasNamedConfigDirectory() const noexcept { return !m_namedConfigDirectory.empty(); }
    std::wstring GetNamedConfigDirectory() const { return m_namedConfigDirectory; }

private:
    enum EPending : int
    {
        None = 0,
        FilePath = 1,
        NamedConfigDirectory = 2,
    };

    int m_pending = None;
    bool m_filePathGiven = false;
    std::wstring m_filePath;
    std::wstring m_namedConfigDirectory;
};
