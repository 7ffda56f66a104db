#pragma once
// A downloaded proxy auto-configuration script on disk, and its download.

#include <cstdint>
#include <memory>
#include <string>

// Owns a downloaded script file. The file is created (prefix "xxx") in a
// private temporary folder and both are removed from the disk at once, so no
// way the program ends can leave them behind; the holder keeps the file open
// and names it through the process's descriptor folder. The file goes when
// the last holder releases it.
class CFileData
{
public:
    explicit CFileData(int fd);
    ~CFileData();
    CFileData(const CFileData&) = delete;
    CFileData& operator=(const CFileData&) = delete;

    int Descriptor() const noexcept { return m_fd; }
    // A path that opens the file for as long as the holder lives.
    const std::string& Path() const noexcept { return m_path; }

private:
    int m_fd;
    std::string m_path;
};

// Downloads the script address (http, https, file) into a new temporary file
// and sets fileName to the path that opens it. On failure the holder is
// empty and error holds the download's failure code; nothing is ever left on
// disk.
std::shared_ptr<CFileData> DownloadScript(const std::wstring& address, std::wstring& fileName, uint32_t& error);
