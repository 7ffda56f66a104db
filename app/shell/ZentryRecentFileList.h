#pragma once
// The program's recent-file list: workbook files and workbook links alike,
// most recent first, kept per installation folder in the framework's
// registry profile under "Recent File List\Application<N>". The numbers N are
// handed out under the module registry key at "Zentry\Recent File List" as
// values "Application<N>" that hold the installation folder, so a folder seen
// before gets its old list back. Links are shown in a shortened form of
// their own; paths keep their first folder ("/first/.../book.zq8").

#include <memory>
#include <string>

#include "platform/framework/RecentFileList.h"

class CZentryRecentFileList : public platform::CRecentFileList
{
public:
    static constexpr int kMaxDisplayLength = 40;

    // linkScheme: the workbook links' scheme (the workbook file type's
    // name); workbookExtension: the workbook file extension with its point.
    CZentryRecentFileList(std::wstring profileKey, std::wstring section, int size, std::wstring linkScheme,
                          std::wstring workbookExtension);

    // Stores the text as it is (links stay links). Paths compare with case,
    // links without; an equal entry moves to the top in the new spelling.
    void Add(const std::wstring& text) override;
    bool GetDisplayName(std::wstring& name, int index, const std::wstring& currentFolder,
                        bool atLeastName) const override;

    // The links' prefix: the scheme and "://".
    std::wstring GetLinkPrefix() const { return m_linkScheme + L"://"; }

private:
    bool IsLink(const std::wstring& text) const;

    std::wstring m_linkScheme;
    std::wstring m_workbookExtension;
};

// Shortens an entry to at most maxLength characters for a menu: the text
// when it fits; a workbook link by the link rule; a path by the framework's
// rule.
std::wstring AbbreviateRecentName(const std::wstring& text, int maxLength, bool atLeastName,
                                  const std::wstring& linkPrefix, const std::wstring& workbookExtension);

// The recent-file list of this installation: finds (or hands out) the
// installation number under the module registry key (strings 2014 and
// 2015), then reads the list of its section from the profile.
std::unique_ptr<CZentryRecentFileList> CreateRecentFileList(int size, const std::wstring& profileKey,
                                                            const std::wstring& linkScheme,
                                                            const std::wstring& workbookExtension);
