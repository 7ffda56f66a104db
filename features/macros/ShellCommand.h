#pragma once
// How a shell-execute step's command is started without a shell. The text
// is split into an argument vector: blanks separate, double quotes group
// (and are dropped), nothing is expanded. When the first word names a
// program (a path to an executable file, or an executable found on PATH),
// that program is started with the vector. Otherwise the text (the one word
// when there is only one), when it is an address or an existing file, is
// handed to xdg-open as its one argument. Anything else cannot be started,
// nor can a command longer than kMostCommandCharacters.

#include <cstddef>
#include <string>
#include <vector>

namespace ZqMacroActions
{
class CShellLaunch
{
public:
    enum class EKind
    {
        None,    // nothing that can be started
        Program, // the first word's program with the argument vector
        Open     // the desktop's opener for a file or address
    };

    // The longest command that is looked at (the longest command line a
    // program could be started with where these steps were first made).
    static constexpr size_t kMostCommandCharacters = 32767;

    // Splits the command as described above.
    static std::vector<std::wstring> SplitCommandLine(const std::wstring& command);
    // The executable a word names, searched on PATH when it has no slash;
    // empty when none.
    static std::string FindProgram(const std::string& word);

    // Decides how the command starts.
    explicit CShellLaunch(const std::wstring& command);

    EKind GetKind() const { return m_kind; }
    // The program's path and its argument vector (the first argument is the
    // word as typed); for Open the opener's vector.
    const std::string& GetProgram() const { return m_program; }
    const std::vector<std::string>& GetArguments() const { return m_arguments; }
    // The file or address given to the opener.
    const std::wstring& GetTarget() const { return m_target; }
    // What the user is shown before it starts: every argument on a line of
    // its own, or the file or address to open.
    std::wstring Describe() const;

    // Starts the program in a session of its own, standard input from
    // /dev/null, and waits for it to end (call it on a thread of its own).
    // Answers 0 once it started, else the error number of the failed start.
    int StartAndReap() const;

private:
    EKind m_kind = EKind::None;
    std::string m_program;
    std::vector<std::string> m_arguments;
    std::wstring m_target;
};
}
