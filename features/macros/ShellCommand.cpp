#include "features/macros/ShellCommand.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/text/Text.h"

extern char** environ;

namespace ZqMacroActions
{
namespace
{
bool IsExecutableFile(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool IsAsciiLetter(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z'); }

bool IsSchemeCharacter(wchar_t ch)
{
    return IsAsciiLetter(ch) || (ch >= L'0' && ch <= L'9') || ch == L'+' || ch == L'.' || ch == L'-';
}

bool IsLineBreak(wchar_t ch) { return ch == L'\n' || ch == L'\r' || ch == 0x2028 || ch == 0x2029; }

// "scheme:" of two characters or more (a single letter would be a drive),
// the first a letter, then something on the same line. One pass over the
// text, whatever its length.
bool IsAddress(const std::wstring& text)
{
    if (text.empty() || !IsAsciiLetter(text.front()))
        return false;
    size_t colon = 1;
    while (colon < text.size() && IsSchemeCharacter(text[colon]))
        ++colon;
    if (colon < 2 || colon + 1 >= text.size() || text[colon] != L':')
        return false;
    return std::none_of(text.begin() + static_cast<std::ptrdiff_t>(colon) + 1, text.end(), IsLineBreak);
}

std::wstring TrimBlanks(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}
}

std::vector<std::wstring> CShellLaunch::SplitCommandLine(const std::wstring& command)
{
    std::vector<std::wstring> words;
    std::wstring word;
    bool inWord = false, quoted = false;
    for (wchar_t ch : command)
    {
        if (ch == L'"')
        {
            quoted = !quoted;
            inWord = true;
        }
        else if (!quoted && (ch == L' ' || ch == L'\t'))
        {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        }
        else
        {
            word += ch;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::string CShellLaunch::FindProgram(const std::string& word)
{
    if (word.empty())
        return {};
    if (word.find('/') != std::string::npos)
        return IsExecutableFile(word) ? word : std::string();
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t begin = 0;
    while (begin <= folders.size())
    {
        size_t end = folders.find(':', begin);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = folders.substr(begin, end - begin);
        // An empty entry would mean the working folder: never searched.
        if (!folder.empty())
        {
            const std::string candidate = folder + "/" + word;
            if (IsExecutableFile(candidate))
                return candidate;
        }
        begin = end + 1;
    }
    return {};
}

CShellLaunch::CShellLaunch(const std::wstring& command)
{
    if (command.size() > kMostCommandCharacters)
        return;
    const std::vector<std::wstring> words = SplitCommandLine(command);
    if (words.empty())
        return;
    const std::string program = FindProgram(platform::ToUtf8(words.front()));
    if (!program.empty())
    {
        m_kind = EKind::Program;
        m_program = program;
        for (const std::wstring& word : words)
            m_arguments.push_back(platform::ToUtf8(word));
        return;
    }
    const std::wstring target = words.size() == 1 ? words.front() : TrimBlanks(command);
    std::error_code error;
    if (!IsAddress(target) && !std::filesystem::exists(std::filesystem::path(platform::ToUtf8(target)), error))
        return;
    m_kind = EKind::Open;
    m_target = target;
    m_program = FindProgram("xdg-open");
    m_arguments = {"xdg-open", platform::ToUtf8(target)};
}

std::wstring CShellLaunch::Describe() const
{
    if (m_kind == EKind::Open)
        return m_target;
    std::wstring text = L"Program: " + platform::FromUtf8(m_program);
    for (size_t i = 0; i < m_arguments.size(); ++i)
        text += L"\n[" + std::to_wstring(i) + L"] " + platform::FromUtf8(m_arguments[i]);
    return text;
}

int CShellLaunch::StartAndReap() const
{
    if (m_kind == EKind::None)
        return ENOENT;
    if (m_program.empty())
        return ENOENT;
    std::vector<char*> argv;
    for (const std::string& argument : m_arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
    sigset_t signalSet;
    sigemptyset(&signalSet);
    posix_spawnattr_setsigmask(&attributes, &signalSet);
    sigfillset(&signalSet);
    posix_spawnattr_setsigdefault(&attributes, &signalSet);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, m_program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return error;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return 0;
}
}
