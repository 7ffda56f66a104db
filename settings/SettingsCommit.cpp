#include "settings/SettingsCommit.h"

#include <utility>

namespace
{
std::function<void(ESettingsFile)>& CommitWriter()
{
    static std::function<void(ESettingsFile)> writer;
    return writer;
}
}

void CommitSettings(ESettingsFile file)
{
    if (const std::function<void(ESettingsFile)>& writer = CommitWriter())
        writer(file);
}

std::function<void(ESettingsFile)> SetSettingsCommitWriter(std::function<void(ESettingsFile)> writer)
{
    return std::exchange(CommitWriter(), std::move(writer));
}
