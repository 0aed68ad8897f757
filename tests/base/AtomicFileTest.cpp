/*
 * Checks a file writer that fills a temporary file beside its target and puts it in place on
 * commit. The temporary name holds the target's name and a mark of the process that owns it. From
 * that name a later writer of the same target tells, as it is constructed, which files were left
 * by writers now gone. Each test works in a temporary folder of its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/AtomicFile.h"
#include "base/OwnerMark.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace softhyph {
namespace {

namespace fs = std::filesystem;
using ::testing::StartsWith;

TEST(AtomicFile, ItsTemporaryFileCarriesItsOwnersMark) {
    const support::TempFolder folder;
    AtomicFile out((folder.Path() / "book.txt").string());
    EXPECT_THAT(fs::path(out.TemporaryPath()).filename().string(),
                StartsWith(".book.txt." + OwnerMark() + "-"));
    // A rename replaces its target in one step only within one file system, so the temporary file
    // has to be in the target's own folder.
    EXPECT_EQ(fs::path(out.TemporaryPath()).parent_path(), folder.Path());
    out.Write("new");
    out.Commit();
    EXPECT_EQ(support::ReadFile(folder.Path() / "book.txt"), "new");
    EXPECT_EQ(support::FolderEntries(folder.Path()), std::vector<std::string>{"book.txt"});
}

// A writer killed before its commit leaves its temporary file; the next writer of the same
// target removes it, and nothing that is not surely such a file.
TEST(AtomicFile, RemovesTheLeftoversOfItsTargetsGoneWriters) {
    const support::TempFolder folder;
    const std::string dead = support::GoneOwnersMark();
    enum Kind { kFile, kFolder, kLink };
    struct Case {
        const char* row;
        std::string name;
        Kind kind;
        bool removed;
    };
    const Case cases[] = {
        {"a gone writer's temporary file", ".book.txt." + dead + "-Ab3dE9", kFile, true},
        {"one of a writer whose id another process has now",
         ".book.txt." + std::to_string(::getpid()) + "-1-Qq3zT0", kFile, true},
        {"a live writer's", ".book.txt." + OwnerMark() + "-Xa81Qz", kFile, false},
        {"another target's", ".other.txt." + dead + "-Ab3dE9", kFile, false},
        {"a longer target's", ".book.txt.old." + dead + "-Ab3dE9", kFile, false},
        {"one without a mark", ".book.txt.Ab3dE9", kFile, false},
        {"a folder named like one", ".book.txt." + dead + "-F0lder", kFolder, false},
        {"a symbolic link named like one", ".book.txt." + dead + "-L1nk00", kLink, false},
    };
    // The link's target, book.txt, is never made in this test, so the link dangles throughout.
    for (const Case& c : cases) {
        const fs::path path = folder.Path() / c.name;
        if (c.kind == kFile)
            folder.WriteFile(c.name, "left");
        else if (c.kind == kFolder)
            folder.MakeFolder(c.name);
        else
            fs::create_symlink("book.txt", path);
    }

    // Construction alone must do the removal: nothing is written or committed here. The check uses
    // symlink_status because a plain exists would follow the dangling link and report it as gone.
    AtomicFile out((folder.Path() / "book.txt").string());
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(folder.Path() / c.name)), !c.removed) << c.row;
}

}  // namespace
}  // namespace softhyph
