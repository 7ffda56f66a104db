#include "platform/gui/Document.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <new>
#include <unistd.h>

#include "platform/framework/Archive.h"
#include "platform/files/File.h"
#include "platform/files/XdgFolders.h"
#include "platform/windowing/FileDialog.h"
#include "platform/windowing/Prompter.h"
#include "platform/files/ResourcePackage.h"
#include "platform/text/Text.h"
#include "platform/gui/DocTemplate.h"

namespace gui
{
namespace
{
std::function<void(const std::wstring&)>& RecentFileListAdder()
{
    static std::function<void(const std::wstring&)> adder;
    return adder;
}

std::wstring LoadFrameworkString(uint32_t id, const std::wstring& fallback)
{
    std::wstring text;
    const auto package = platform::GetResourcePackage();
    if (package && package->LoadString(id, text) && !text.empty())
        return text;
    return fallback;
}

// The file is missing, or this process may not write it.
bool IsWriteProtected(const std::wstring& path)
{
    const std::string native = platform::ToNativePath(path).string();
    return access(native.c_str(), F_OK) != 0 || access(native.c_str(), W_OK) != 0;
}
}

void SetRecentFileListAdder(std::function<void(const std::wstring&)> adder)
{
    RecentFileListAdder() = std::move(adder);
}

void AddToRecentFileList(const std::wstring& name)
{
    if (const auto& adder = RecentFileListAdder(); adder && !name.empty())
        adder(name);
}

std::wstring GetFileTitle(const std::wstring& path, size_t limit)
{
    const size_t slash = path.find_last_of(L"/\\");
    std::wstring title = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (title.size() > limit)
        title.resize(limit);
    return title;
}

std::wstring FormatFrameworkString(uint32_t id, const std::wstring& argument, const std::wstring& fallback)
{
    std::wstring text = LoadFrameworkString(id, fallback);
    if (const size_t at = text.find(L"%1"); at != std::wstring::npos)
        text.replace(at, 2, argument);
    return text;
}

void CDocument::SetPathName(const std::wstring& path, bool addToRecentFiles)
{
    m_pathName = path;
    SetTitle(GetFileTitle(path));
    if (addToRecentFiles)
        AddToRecentFileList(path);
}

void CDocument::Serialize(platform::Archive&) {}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const std::wstring& path)
{
    platform::FileHandle file = platform::FileHandle::Open(path, platform::kGenericRead, platform::kFileShareRead,
                                                           nullptr, platform::kOpenExisting, 0);
    if (!file)
    {
        ReportSaveLoadException(path, nullptr, false, kFailedToOpenStringId);
        return false;
    }
    DeleteContents();
    SetModifiedFlag(true);
    try
    {
        platform::FileStream stream(file);
        stream.SetFilePath(path);
        platform::Archive archive(stream, platform::Archive::Mode::load);
        Serialize(archive);
    }
    catch (const platform::ArchiveError& error)
    {
        DeleteContents();
        ReportSaveLoadException(path, &error, false, kFailedToOpenStringId);
        return false;
    }
    catch (const std::bad_alloc& error)
    {
        DeleteContents();
        ReportSaveLoadException(path, &error, false, kFailedToOpenStringId);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const std::wstring& path)
{
    platform::FileReplacement replacement(path);
    if (!replacement.IsOpen())
    {
        ReportSaveLoadException(path, nullptr, true, kFailedToSaveStringId);
        return false;
    }
    try
    {
        platform::FileStream stream(replacement.GetFile());
        stream.SetFilePath(path);
        platform::Archive archive(stream, platform::Archive::Mode::store);
        Serialize(archive);
    }
    catch (const platform::ArchiveError& error)
    {
        ReportSaveLoadException(path, &error, true, kFailedToSaveStringId);
        return false;
    }
    catch (const std::bad_alloc& error)
    {
        ReportSaveLoadException(path, &error, true, kFailedToSaveStringId);
        return false;
    }
    if (!replacement.Commit())
    {
        ReportSaveLoadException(path, nullptr, true, kFailedToSaveStringId);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::DoSave(const std::wstring& path, bool replace)
{
    std::wstring newName = path;
    if (newName.empty())
    {
        platform::FileDialogRequest request;
        request.save = true;
        request.fileName = m_pathName;
        // The dialog starts in the folder of the document's file, else in the
        // user's documents folder (never the working folder).
        std::error_code error;
        const std::filesystem::path current = platform::ToNativePath(m_pathName);
        if (!m_pathName.empty() && current.is_absolute() && std::filesystem::is_directory(current.parent_path(), error))
            request.folder = platform::FromUtf8(current.parent_path().string());
        else
        {
            request.fileName.clear();
            request.folder = platform::FromUtf8(platform::GetUserDocumentsFolder().string());
        }
        std::wstring extension;
        if (m_template)
        {
            m_template->GetDocString(request.filterName, CDocTemplate::filterName);
            m_template->GetDocString(extension, CDocTemplate::filterExt);
        }
        request.extension = extension;
        if (replace && request.fileName.empty())
        {
            // The title, cut at the first character a file name cannot hold,
            // with the template's extension.
            request.fileName = m_title;
            const size_t bad = request.fileName.find_first_of(L"/\\:*?\"<>|");
            if (bad != std::wstring::npos)
                request.fileName.resize(bad);
            if (!extension.empty() && !request.fileName.empty())
                request.fileName += extension;
        }
        if (!platform::PromptFileName(request))
            return false;
        newName = request.fileName;
    }
    // A failed save leaves the file it would have replaced as it was: the
    // new file is written beside it and only moved over it when complete.
    if (!OnSaveDocument(newName))
        return false;
    if (replace)
        SetPathName(newName);
    return true;
}

bool CDocument::DoFileSave()
{
    if (m_pathName.empty() || IsWriteProtected(m_pathName))
        return DoSave(std::wstring());
    return DoSave(m_pathName);
}

bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    std::wstring name = m_pathName.empty() ? m_title : GetFileTitle(m_pathName);
    if (name.empty())
        name = LoadFrameworkString(kUntitledStringId, L"Untitled");
    const std::wstring text = FormatFrameworkString(kAskToSaveStringId, name, L"Save changes to " + name + L"?");
    switch (platform::MessageBox(text, platform::GetApplicationTitle(), platform::MB_YESNOCANCEL | platform::MB_ICONWARNING))
    {
    case platform::IDCANCEL:
        return false;
    case platform::IDYES:
        return DoFileSave();
    case platform::IDNO:
        return true;
    default:
        return false;
    }
}

bool CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

void CDocument::ReportSaveLoadException(const std::wstring& path, const std::exception* error, bool saving,
                                        uint32_t promptId)
{
    const int cause = errno;
    std::wstring fallback = saving ? L"Cannot save " + path + L"." : L"Cannot open " + path + L".";
    std::wstring text = FormatFrameworkString(promptId, path, fallback);
    if (error)
        text += L"\n" + platform::FromUtf8(error->what());
    else if (cause != 0)
        text += L"\n" + platform::FromUtf8(std::strerror(cause));
    platform::MessageBox(text, platform::GetApplicationTitle(), platform::MB_OK | platform::MB_ICONWARNING);
}
}
