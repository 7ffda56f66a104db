#pragma once
// Diagnostic lines of the TLS layer. The layer has one logger, a
// process-wide null logger fixed at start-up: lines are composed and
// dropped, and never reach the user.

#include <sstream>
#include <string>

namespace ssl
{
class ILogger
{
public:
    virtual ~ILogger() = default;
    virtual void LogLevel0(const std::wstring& line) = 0;
    virtual void LogLevel1(const std::wstring& line) = 0;
};

class CNullLogger : public ILogger
{
public:
    void LogLevel0(const std::wstring&) override {}
    void LogLevel1(const std::wstring&) override {}
};

// The layer's logger.
ILogger& GetLogger() noexcept;

// A line: text is appended as to any stream; when the line ends, its text
// goes to the logger operation of its level.
class CLogLine
{
public:
    explicit CLogLine(int level = 0) : m_level(level) {}
    ~CLogLine();
    CLogLine(const CLogLine&) = delete;
    CLogLine& operator=(const CLogLine&) = delete;

    template <typename T> CLogLine& operator<<(const T& value)
    {
        m_text << value;
        return *this;
    }
    std::wostream& Stream() noexcept { return m_text; }

private:
    int m_level;
    std::wostringstream m_text;
};
}
