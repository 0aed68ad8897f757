/*
 * Checks the life of a private temporary folder: where it is made and with what mode, that it goes
 * with its contents, and which folders left by earlier processes are cleared away. The folder's
 * name carries a mark of its owner, and the tests of that mark come before the test of the
 * clearing, which depends on it. The tests change state that the whole process shares, namely
 * TMPDIR, the umask and the current folder, so they cannot run side by side in threads of one
 * process. Within a test, TMPDIR must be set before the folder is made or the clearing is called.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/Error.h"
#include "base/OwnerMark.h"
#include "base/PrivateFolder.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace softhyph {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The mask drops the file type and keeps the permission bits along with setuid, setgid and sticky,
// so a stray one of those shows too. A failed stat is reported but does not stop the test; the
// zeroed structure then gives mode 0.
mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST(PrivateFolder, IsMadeUnderTmpdirForItsOwnerAlone) {
    const support::TempFolder tmp;
    // The two slashes at the end must make no difference to the parent folder compared below.
    const support::ScopedEnvironment tmpdir("TMPDIR", (tmp.Path().string() + "//").c_str());
    const mode_t umask = ::umask(0);  // a wide umask must not widen the folder
    // The folder has to be made between the two umask calls. Under a umask of 077 a folder asked
    // for with mode 0777 would come out as 0700 as well, and the check of the mode would prove
    // nothing.
    const PrivateFolder folder("test");
    ::umask(umask);
    const fs::path path = folder.Path();
    EXPECT_EQ(path.parent_path(), tmp.Path());
    // Only the start of the name can be foretold: the purpose and the owner's mark are followed by
    // a part that differs from folder to folder.
    EXPECT_THAT(path.filename().string(), StartsWith("softhyph-test-" + OwnerMark() + "-"));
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
    // A relative path would lead somewhere else as soon as the process changed its current folder.
    EXPECT_TRUE(fs::path(folder.Path()).is_absolute());
    EXPECT_EQ(fs::path(folder.Path()).parent_path(), tmp.Path() / "inner");
}

TEST(PrivateFolder, GoesWithAllItHoldsButNotWhatItsLinksPointTo) {
    const support::TempFolder tmp;
    const fs::path outside = tmp.WriteFile("outside/kept.txt", "kept");
    // The path is kept outside the block because the folder object is gone by the time its absence
    // is checked.
    std::string path;
    {
        const PrivateFolder folder("test");
        path = folder.Path();
        fs::create_directories(folder.File("deep/er"));
        std::ofstream(folder.File("deep/er/file")) << "x";
        // The link leads to the folder that holds kept.txt. A removal that walked through links
        // would empty that folder, and the last check would fail.
        fs::create_directory_symlink(outside.parent_path(), folder.File("link"));
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists(outside));
}

TEST(PrivateFolder, ThatCannotBeMadeIsAnErrorNamingWhere) {
    const support::TempFolder tmp;
    const std::string missing = (tmp.Path() / "none").string();
    const support::ScopedEnvironment tmpdir("TMPDIR", missing.c_str());
    // The exception is caught by hand because its text is compared as well as its type. FAIL
    // covers the case where nothing is thrown.
    try {
        const PrivateFolder folder("test");
        FAIL() << "made in a folder that is not there";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot make a temporary folder in \"" + missing +
                                                 "\". No such file or directory.");
    }
}

TEST(OwnerMark, TellsALiveOwnerFromAGoneOne) {
    const std::string self = OwnerMark();
    EXPECT_THAT(self, StartsWith(std::to_string(::getpid()) + "-"));
    EXPECT_FALSE(IsOwnerGone(self));
    EXPECT_TRUE(IsOwnerGone(support::GoneOwnersMark()));
    // The same process id, but a process that started at another time.
    EXPECT_TRUE(IsOwnerGone(std::to_string(::getpid()) + "-1"));
    // What is no mark names no owner that could be gone.
    for (const char* text : {"", "-", "12", "12-", "-34", "a-1", "1-b", "1-2-3"})
        EXPECT_FALSE(IsOwnerGone(text)) << text;
    // The second argument is the offset at which the mark begins, here just after "x-". The mark
    // is two numbers joined by a dash, and after it must come a dash and exactly six letters or
    // digits. The names below each break one of these: five or seven characters at the end, an
    // underscore, a letter in a number, a dash in the last part, one number only, or nothing.
    EXPECT_EQ(MarkAfter("x-12-34-Ab3dE9", 2), "12-34");
    for (const char* name : {"x-12-34-Ab3dE", "x-12-34-Ab3dE99", "x-12-34_Ab3dE9", "x-12-3a-Ab3dE9",
                             "x-12-34-Ab-dE9", "x-1234-Ab3dE9", "x-"})
        EXPECT_EQ(MarkAfter(name, 2), std::nullopt) << name;
}

// What a start of either program removes from $TMPDIR: the private folders of owners that have
// gone, and nothing else.
TEST(RemoveLeftoverFolders, RemovesOnlyTheFoldersOfGoneOwners) {
    const support::TempFolder tmp;
    const support::ScopedEnvironment tmpdir("TMPDIR", tmp.Path().c_str());
    const support::TempFolder outside;
    const fs::path pointedTo = outside.WriteFile("kept/document.docx", "kept").parent_path();
    const std::string dead = support::GoneOwnersMark();
    // The process id is that of this running test, so only the second number can tell that the
    // owner has gone.
    const std::string reused = std::to_string(::getpid()) + "-1";
    enum Kind { kFolder, kFile, kLink };
    struct Case {
        const char* row;
        std::string name;
        Kind kind;
        bool removed;
    };
    const Case cases[] = {
        {"a dead owner's folder", "softhyph-office-" + dead + "-Ab3dE9", kFolder, true},
        {"an owner whose id another process has now", "softhyph-inplace-" + reused + "-Qq3zT0",
         kFolder, true},
        {"this live process's folder", "softhyph-office-" + OwnerMark() + "-Xa81Qz", kFolder,
         false},
        {"a folder named without a mark", "softhyph-office-Xa81Qz", kFolder, false},
        {"another program's name", "libreoffice-office-" + dead + "-Ab3dE9", kFolder, false},
        {"a purpose not in small letters", "softhyph-Office-" + dead + "-Ab3dE9", kFolder, false},
        {"a name with more after it", "softhyph-office-" + dead + "-Ab3dE9.old", kFolder, false},
        {"a symbolic link named like one", "softhyph-office-" + dead + "-L1nk00", kLink, false},
        {"a file named like one", "softhyph-office-" + dead + "-F1le00", kFile, false},
    };
    // All the entries are laid out before the single call, so those to be kept lie beside those to
    // be removed. The folders are not empty, which makes the removal go through their contents.
    for (const Case& c : cases) {
        const fs::path path = tmp.Path() / c.name;
        if (c.kind == kFolder)
            tmp.WriteFile(fs::path(c.name) / "in" / "document.docx", "copy");
        else if (c.kind == kFile)
            tmp.WriteFile(c.name, "file");
        else
            fs::create_directory_symlink(pointedTo, path);
    }

    RemoveLeftoverFolders();

    // symlink_status looks at the link itself. A plain exists would follow it and report a link
    // that is still there as missing if its target had been deleted.
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(tmp.Path() / c.name)), !c.removed) << c.row;
    EXPECT_EQ(support::ReadFile(pointedTo / "document.docx"), "kept");
}

}  // namespace
}  // namespace softhyph
