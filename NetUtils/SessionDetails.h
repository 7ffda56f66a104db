#pragma once
// The descriptive facts about a session that the login response carries:
// host, address, application, process, login, user and company, with numbers
// and texts this layer hands on without interpreting them. The body is one
// section of version 7; readers of older versions stop after the rows their
// version had, and rows a newer writer appended are skipped.

#include <array>
#include <cstdint>
#include <string>

class CBlobField;

class CSessionDetails
{
public:
    static constexpr uint8_t kVersion = 7;
    static constexpr size_t kExtraTextCount = 13;

    CSessionDetails();

    bool Write(CBlobField& body) const;
    bool Read(CBlobField& body);
    // The body's size with texts counted as UTF-16.
    uint32_t GetSize() const;

    uint32_t m_word = 0; // not carried in the body
    uint32_t m_number1 = 0xFFFFFFFF;
    std::wstring m_hostName = L"<Hostname Unknown>";
    std::wstring m_ipAddress = L"<IP Address Unknown>";
    uint32_t m_number2 = 0;
    std::wstring m_application = L"<Application Unknown>";
    std::wstring m_process = L"<Process Unknown>";
    uint32_t m_number3 = 0;
    uint32_t m_number4 = 0;
    uint32_t m_number5 = 0xFFFFFFFF;
    uint32_t m_number6 = 0;
    uint32_t m_number7 = 0;
    uint32_t m_number8 = 0;
    uint8_t m_flags = 0;
    std::wstring m_login = L"<Login Unknown>";
    std::wstring m_userName = L"<Username Unknown>";
    std::wstring m_companyCode = L"<Company Code Unknown>";
    std::wstring m_companyName = L"<Company Name Unknown>";
    uint32_t m_number9 = 0;
    uint32_t m_number10 = 0;
    std::array<std::wstring, kExtraTextCount> m_extraTexts;
    uint32_t m_number11 = 0;
    uint32_t m_number12 = 0;
    bool m_switch1 = false;
    bool m_switch2 = false;

private:
    bool WriteExtraTexts(CBlobField& body) const;
    bool ReadExtraTexts(CBlobField& body);
};
