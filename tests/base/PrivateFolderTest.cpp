#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/Error.h"
#include "base/PrivateFolder.h"
#include "tests/support/TempFolder.h"

namespace softhyph {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(PrivateFolder, IsMadeUnderTmpdirForItsOwnerAlone) {
    const support::TempFolder tmp;
    const support::ScopedEnvironment tmpdir("TMPDIR", (tmp.Path().string() + "//").c_str());
    const mode_t umask = ::umask(0);  // a wide umask must not widen the folder
    const PrivateFolder folder("test");
    ::umask(umask);
    const fs::path path = folder.Path();
    EXPECT_EQ(path.parent_path(), tmp.Path());
    EXPECT_THAT(path.filename().string(), StartsWith("softhyph-test-"));
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(ModeOf(path), 0700u);
    EXPECT_EQ(folder.File("in.docx"), folder.Path() + "/in.docx");
}

TEST(PrivateFolder, ARelativeTmpdirIsTakenFromTheCurrentFolder) {
    const support::TempFolder tmp;
    const support::ScopedCurrentDirectory here(tmp.Path());
    const support::ScopedEnvironment tmpdir("TMPDIR", "inner");
    fs::create_directory(tmp.Path() / "inner");
    const PrivateFolder folder("test");
    EXPECT_TRUE(fs::path(folder.Path()).is_absolute());
    EXPECT_EQ(fs::path(folder.Path()).parent_path(), tmp.Path() / "inner");
}

TEST(PrivateFolder, GoesWithAllItHoldsButNotWhatItsLinksPointTo) {
    const support::TempFolder tmp;
    const fs::path outside = tmp.WriteFile("outside/kept.txt", "kept");
    std::string path;
    {
        const PrivateFolder folder("test");
        path = folder.Path();
        fs::create_directories(folder.File("deep/er"));
        std::ofstream(folder.File("deep/er/file")) << "x";
        fs::create_directory_symlink(outside.parent_path(), folder.File("link"));
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(outside));
}

TEST(PrivateFolder, ThatCannotBeMadeIsAnErrorNamingWhere) {
    const support::TempFolder tmp;
    const std::string missing = (tmp.Path() / "none").string();
    const support::ScopedEnvironment tmpdir("TMPDIR", missing.c_str());
    try {
        const PrivateFolder folder("test");
        FAIL() << "made in a folder that is not there";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot make a temporary folder in \"" + missing +
                                                 "\". No such file or directory.");
    }
}

}  // namespace
}  // namespace softhyph
