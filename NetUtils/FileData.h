#pragma once
// A downloaded proxy auto-configuration script on disk, and its download.

#include <cstdint>
#include <memory>
#include <string>

// Owns a downloaded script file in a private temporary folder; the file and
// its folder are deleted when the last holder releases it.
class CFileData
{
public:
    CFileData(std::string path, std::string folder) : m_path(std::move(path)), m_folder(std::move(folder)) {}
    ~CFileData();
    CFileData(const CFileData&) = delete;
    CFileData& operator=(const CFileData&) = delete;

    const std::string& Path() const noexcept { return m_path; }

private:
    std::string m_path;
    std::string m_folder;
};

// Downloads the script address (http, https, file) into a new temporary file
// (prefix "xxx", in a folder only this user can enter) and sets fileName to
// its path. On failure the holder is empty, nothing is left on disk and
// error holds the download's failure code.
std::shared_ptr<CFileData> DownloadScript(const std::wstring& address, std::wstring& fileName, uint32_t& error);
