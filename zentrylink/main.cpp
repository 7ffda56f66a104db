// zentrylink: reads live cells of a program's link service on the session
// bus, or plays a program's service from a file.
//
//   zentrylink [--app NAME] topics
//   zentrylink [--app NAME] request <topic> <item>
//   zentrylink [--app NAME] advise <topic> <item>
//   zentrylink [--app NAME] execute <command>
//   zentrylink serve <application> <file>
//   zentrylink --help
//
// The program named by --app is Zentry8 unless given. request writes the
// item's text exactly as it came (TAB between cells, CR LF after rows);
// advise writes the current text and then every change of it, one a line
// (the last CR LF dropped, the others written as \n), until interrupted:
// the program announces every write of a cell, also one that leaves its
// text as it was, and such repeats are not written. serve answers for the
// application with the cells of the file, whose lines are "topic TAB cell
// TAB value" (a cell as R1C1); lines in the same form read from standard
// input change cells and reach the callers that advise them; each executed
// command is written as "execute <command>". --help writes the usage to the
// standard output. Exit code 0 on success, 1 when the call failed (with the
// program's reason when it gave one), 2 for wrong arguments.

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>

#include "platform/dbus/DBusLinkBus.h"
#include "platform/dbus/DdeItems.h"
#include "platform/text/Text.h"

namespace
{
volatile std::sig_atomic_t g_stop = 0;
void OnStopSignal(int) { g_stop = 1; }

std::wstring Wide(const char* text) { return platform::FromUtf8(text); }
std::string Narrow(const std::wstring& text) { return platform::ToUtf8(text); }

constexpr const char* kUsage =
    "Usage: zentrylink [--app NAME] topics | request <topic> <item> | advise <topic> <item> | "
    "execute <command>\n"
    "       zentrylink serve <application> <file>\n"
    "       zentrylink --help\n"
    "\n"
    "  topics    the program's topics, one a line\n"
    "  request   the item's text as it came (TAB between cells, CR LF after rows)\n"
    "  advise    the item's text, then every change of it, one a line (\\n between rows),\n"
    "            until interrupted; a write that leaves the text as it was is not repeated\n"
    "  execute   sends a command (the program runs only [open(\"path\")])\n"
    "  serve     answers for the application with the \"topic TAB cell TAB value\" lines of\n"
    "            the file; such lines on standard input change cells\n"
    "  --app     talks to another program than Zentry8\n"
    "\n"
    "Exit code 0 on success, 1 when the call failed, 2 for wrong arguments.\n";

int Usage()
{
    std::cerr << kUsage;
    return 2;
}

// The failure of a call, with the program's reason when it gave one.
int Refused(const platform::CDBusLinkBus& bus, const char* what)
{
    std::cerr << "zentrylink: " << what;
    if (!bus.GetLastRefusal().empty())
        std::cerr << ": " << Narrow(bus.GetLastRefusal());
    std::cerr << "\n";
    return 1;
}

// Stops the loop once an interrupt arrived.
void QuitOnSignals(QCoreApplication& application)
{
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    auto* timer = new QTimer(&application);
    QObject::connect(timer, &QTimer::timeout, &application, [&application] {
        if (g_stop)
            application.quit();
    });
    timer->start(50);
}

std::string AdviseLine(const std::wstring& text)
{
    std::wstring line = text;
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, L"\r\n") == 0)
        line.resize(line.size() - 2);
    std::wstring escaped;
    for (size_t i = 0; i < line.size(); ++i)
    {
        if (line[i] == L'\r' && i + 1 < line.size() && line[i + 1] == L'\n')
        {
            escaped += L"\\n";
            ++i;
        }
        else
            escaped += line[i];
    }
    return Narrow(escaped);
}

// The advise mode's sink: writes every change of the item's text.
class CAdvisePrinter : public platform::ILinkPartnerSink
{
public:
    CAdvisePrinter(std::wstring topic, std::wstring item) : m_topic(std::move(topic)), m_item(std::move(item)) {}
    // Writes the text unless it is the one written last.
    void Print(const std::wstring& text)
    {
        if (m_printed && text == m_last)
            return;
        m_printed = true;
        m_last = text;
        std::cout << AdviseLine(text) << std::endl;
    }
    void OnAdviseData(const std::wstring&, const std::wstring& topic, const std::wstring& item,
                      const std::wstring& text) override
    {
        if (topic == m_topic && item == m_item)
            Print(text);
    }
    void OnPartnerLeft(const std::wstring&) override
    {
        std::cerr << "zentrylink: the program left the bus\n";
        left = true;
        QCoreApplication::exit(1);
    }
    bool left = false;

private:
    std::wstring m_topic;
    std::wstring m_item;
    std::wstring m_last;
    bool m_printed = false;
};

// The serve mode: cells by topic, and the callers' advise loops.
class CFileService : public platform::ILinkServiceHandler
{
public:
    explicit CFileService(platform::ILinkBus& bus) : m_bus(bus) {}

    // One "topic TAB cell TAB value" line; false when it is not one.
    bool SetCell(const std::wstring& line, bool announce)
    {
        const size_t first = line.find(L'\t');
        const size_t second = first == std::wstring::npos ? first : line.find(L'\t', first + 1);
        uint32_t row = 0, col = 0;
        if (second == std::wstring::npos || !ParseDdeCellRef(line.substr(first + 1, second - first - 1), row, col))
            return false;
        const std::wstring topic = line.substr(0, first);
        m_cells[topic][{row, col}] = line.substr(second + 1);
        if (!announce)
            return true;
        for (const auto& [key, count] : m_advises)
        {
            const auto& [caller, advisedTopic, item] = key;
            uint32_t top = 0, left = 0, bottom = 0, right = 0;
            std::wstring text;
            if (advisedTopic == topic && ParseDdeRangeItem(item, top, left, bottom, right) && row >= top &&
                row <= bottom && col >= left && col <= right && Render(topic, item, text))
                m_bus.SendAdviseData(caller, topic, item, text);
        }
        return true;
    }

    bool OnTopics(const std::string& caller, std::vector<std::wstring>& topics) override
    {
        if (!SameUser(caller))
            return false;
        topics.push_back(L"System");
        for (const auto& [topic, cells] : m_cells)
            topics.push_back(topic);
        return true;
    }
    bool OnRequest(const std::string& caller, const std::wstring& topic, const std::wstring& item,
                   std::wstring& text) override
    {
        return SameUser(caller) && Render(topic, item, text);
    }
    bool OnStartAdvise(const std::string& caller, const std::wstring& topic, const std::wstring& item) override
    {
        std::wstring text;
        if (!SameUser(caller) || !Render(topic, item, text))
            return false;
        ++m_advises[{caller, topic, item}];
        return true;
    }
    bool OnStopAdvise(const std::string& caller, const std::wstring& topic, const std::wstring& item) override
    {
        const auto found = m_advises.find({caller, topic, item});
        if (!SameUser(caller) || found == m_advises.end())
            return false;
        if (--found->second == 0)
            m_advises.erase(found);
        return true;
    }
    bool OnExecute(const std::string& caller, const std::wstring& command) override
    {
        if (!SameUser(caller))
            return false;
        std::cout << "execute " << Narrow(command) << std::endl;
        return true;
    }
    void OnCallerLeft(const std::string& caller) override
    {
        std::erase_if(m_advises, [&caller](const auto& entry) { return std::get<0>(entry.first) == caller; });
    }

private:
    static constexpr uint64_t kLargestRange = 100000;

    bool SameUser(const std::string& caller)
    {
        uint32_t uid = 0;
        return m_bus.GetCallerUid(caller, uid) && uid == m_bus.GetOwnUid();
    }

    bool Render(const std::wstring& topic, const std::wstring& item, std::wstring& text) const
    {
        const auto cells = m_cells.find(topic);
        uint32_t top = 0, left = 0, bottom = 0, right = 0;
        if (cells == m_cells.end() || !ParseDdeRangeItem(item, top, left, bottom, right) ||
            uint64_t{bottom - top + 1} * (right - left + 1) > kLargestRange)
            return false;
        std::vector<std::wstring> values;
        for (uint32_t row = top; row <= bottom; ++row)
            for (uint32_t col = left; col <= right; ++col)
            {
                const auto value = cells->second.find({row, col});
                values.push_back(value == cells->second.end() ? std::wstring() : value->second);
            }
        return RenderDdeRangeText(values, bottom - top + 1, right - left + 1, text);
    }

    platform::ILinkBus& m_bus;
    std::map<std::wstring, std::map<std::pair<uint32_t, uint32_t>, std::wstring>> m_cells;
    std::map<std::tuple<std::string, std::wstring, std::wstring>, uint32_t> m_advises;
};

int Serve(QCoreApplication& application, platform::CDBusLinkBus& bus, const std::wstring& name, const char* path)
{
    CFileService service(bus);
    std::ifstream file(path);
    if (!file)
    {
        std::cerr << "zentrylink: cannot read " << path << "\n";
        return 1;
    }
    for (std::string line; std::getline(file, line);)
        if (!line.empty() && line[0] != '#' && !service.SetCell(platform::FromUtf8(line), false))
            std::cerr << "zentrylink: not a cell line: " << line << "\n";
    if (!bus.Serve(name, service) || !bus.HoldsServiceName())
    {
        std::cerr << "zentrylink: cannot serve " << Narrow(name) << "\n";
        return 1;
    }
    std::cout << "ready" << std::endl;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0)
        {
            // The changes ended; the service stays until interrupted.
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos;)
        {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && !service.SetCell(platform::FromUtf8(line), true))
                std::cerr << "zentrylink: not a cell line: " << line << "\n";
            else
                std::cout << "changed" << std::endl;
        }
    });
    QuitOnSignals(application);
    QCoreApplication::exec();
    bus.StopServing();
    return 0;
}
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::wstring target = L"Zentry8";
    if (args.size() >= 2 && args[0] == "--app")
    {
        target = Wide(args[1].c_str());
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
    {
        std::cout << kUsage;
        return 0;
    }
    if (args.empty())
        return Usage();
    platform::CDBusLinkBus bus;
    const std::string& command = args[0];
    if (command == "serve" && args.size() == 3)
        return Serve(application, bus, Wide(args[1].c_str()), args[2].c_str());
    if (command == "topics" && args.size() == 1)
    {
        std::vector<std::wstring> topics;
        if (!bus.CallTopics(target, topics))
            return Refused(bus, ("no answer from " + Narrow(target)).c_str());
        for (const std::wstring& topic : topics)
            std::cout << Narrow(topic) << "\n";
        return 0;
    }
    if (command == "request" && args.size() == 3)
    {
        std::wstring text;
        if (!bus.CallRequest(target, Wide(args[1].c_str()), Wide(args[2].c_str()), text))
            return Refused(bus, "the request was refused");
        std::cout << Narrow(text) << std::flush;
        return 0;
    }
    if (command == "advise" && args.size() == 3)
    {
        const std::wstring topic = Wide(args[1].c_str());
        const std::wstring item = Wide(args[2].c_str());
        CAdvisePrinter printer(topic, item);
        bus.SetPartnerSink(&printer);
        // Before the first line: whoever reads it may interrupt at once.
        QuitOnSignals(application);
        std::wstring text;
        if (!bus.CallRequest(target, topic, item, text) || !bus.CallStartAdvise(target, topic, item))
            return Refused(bus, "the advise was refused");
        printer.Print(text);
        const int result = QCoreApplication::exec();
        if (!printer.left)
            bus.CallStopAdvise(target, topic, item);
        bus.SetPartnerSink(nullptr);
        return result;
    }
    if (command == "execute" && args.size() == 2)
    {
        if (!bus.CallExecute(target, Wide(args[1].c_str())))
            return Refused(bus, "the command was refused");
        return 0;
    }
    return Usage();
}
