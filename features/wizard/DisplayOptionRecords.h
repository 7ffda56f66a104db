#pragma once
// The class tag that opens each record of the wizard's display options: the
// tag and version 1 are written; a stored tag or version other than these is
// refused with the archive's bad-schema error.

#include <string_view>

namespace platform
{
class Archive;
}

namespace nsWorkbookWiz::nsDisplayOptions
{
void SerializeDisplayOptionTag(platform::Archive& archive, std::string_view tag);
}
