#include "platform/security/UserSecret.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace usersecrettest
{
namespace
{
unsigned ModeOf(const std::filesystem::path& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0xFFFF;
}

class UserSecretFolder : public ::testing::Test
{
protected:
    UserSecretFolder()
        : base(std::filesystem::temp_directory_path() / ("user-secret-" + std::to_string(::getpid())))
    {
    }
    ~UserSecretFolder() override { std::filesystem::remove_all(base); }
    std::filesystem::path base;
};
}

TEST_F(UserSecretFolder, MadeOnceReadableByTheUserOnly)
{
    const std::filesystem::path folder = base / "data" / "Zentry8";
    std::string first;
    ASSERT_TRUE(platform::ReadOrCreateUserSecretFile(folder, first));
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(ModeOf(folder / "user-secret"), 0600u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(base / "data"), 0700u);

    std::string again;
    ASSERT_TRUE(platform::ReadOrCreateUserSecretFile(folder, again));
    EXPECT_EQ(again, first);

    // A file others may read is made private before it is used.
    ::chmod((folder / "user-secret").c_str(), 0644);
    ASSERT_TRUE(platform::ReadOrCreateUserSecretFile(folder, again));
    EXPECT_EQ(again, first);
    EXPECT_EQ(ModeOf(folder / "user-secret"), 0600u);

    // A file that holds no secret of the right form is refused, never replaced.
    std::ofstream(folder / "user-secret", std::ios::trunc) << "short";
    std::string refused = "unchanged";
    EXPECT_FALSE(platform::ReadOrCreateUserSecretFile(folder, refused));
    EXPECT_EQ(refused, "unchanged");
}

TEST_F(UserSecretFolder, WithoutAKeyringTheDataHomeKeepsIt)
{
    ::setenv("XDG_DATA_HOME", base.c_str(), 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::string secret;
    ASSERT_TRUE(platform::GetUserSecret(secret));
    std::ifstream file(base / "Zentry8" / "user-secret");
    std::string stored;
    std::getline(file, stored);
    EXPECT_EQ(stored, secret);
    std::string cached;
    ASSERT_TRUE(platform::GetUserSecret(cached));
    EXPECT_EQ(cached, secret);
}
}
