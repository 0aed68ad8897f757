// softhyph-cli end to end: the built program, run as a user runs it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/OfficeDocuments.h"
#include "tests/support/TempFolder.h"

namespace {

const std::filesystem::path kFixtures = SOFTHYPH_FIXTURES "/cli";

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs softhyph-cli with `args`, `input` on its standard input, and PATH set to `path` when
// one is given.
Result RunCli(std::vector<std::string> args, const std::string& input = {},
              const char* path = nullptr) {
    args.insert(args.begin(), SOFTHYPH_CLI);
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // Standard input from a file, so that no pipe can fill up while the output is read.
    char inputPath[] = "/tmp/softhyph-cli-input-XXXXXX";
    const int inFd = mkstemp(inputPath);
    EXPECT_EQ(write(inFd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    lseek(inFd, 0, SEEK_SET);
    unlink(inputPath);

    std::array<int, 2> outPipe{}, errPipe{};
    EXPECT_EQ(pipe(outPipe.data()), 0);
    EXPECT_EQ(pipe(errPipe.data()), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(inFd, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        if (path != nullptr)
            setenv("PATH", path, 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(inFd);
    close(outPipe[1]);
    close(errPipe[1]);
    Result result;
    // Standard error is small; read the output first, then it.
    for (auto [fd, text] :
         {std::pair{outPipe[0], &result.out}, std::pair{errPipe[0], &result.err}}) {
        char buffer[4096];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            text->append(buffer, static_cast<std::size_t>(n));
        close(fd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string Visible(std::string text) {
    for (std::size_t at; (at = text.find("\u00AD")) != std::string::npos;)
        text.replace(at, 2, "\u00B7");
    return text;
}

TEST(Cli, HyphenatesATextFileIntoText) {
    const Result result = RunCli({(kFixtures / "letter.txt").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Visible(result.out), ReadFile(kFixtures / "letter.expected.txt"));
}

TEST(Cli, ReadsStandardInput) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-"}}) {
        const Result result = RunCli(args, ReadFile(kFixtures / "letter.txt"));
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(Visible(result.out), ReadFile(kFixtures / "letter.expected.txt"));
    }
}

TEST(Cli, CarriesTheStylesOfAnRtfDocumentIntoEachFormat) {
    const std::string rtf = (kFixtures / "letter.rtf").string();
    const Result text = RunCli({rtf});
    EXPECT_EQ(Visible(text.out), "Пись·мо из Моск·вы \nкни·га·ми и аба·жур \n");

    const Result html = RunCli({"--to", "html", rtf});
    EXPECT_NE(html.out.find("<b>из </b><i>Моск&shy;вы </i>"), std::string::npos) << html.out;
    EXPECT_NE(html.out.find("<u>кни&shy;га&shy;ми </u>"), std::string::npos) << html.out;

    const Result back = RunCli({"--to", "rtf", rtf});
    EXPECT_NE(back.out.find("\\'ea\\'ed\\'e8\\-\\'e3\\'e0\\-\\'ec\\'e8"), std::string::npos)
        << back.out;
    EXPECT_NE(back.out.find("\\b"), std::string::npos);
    // And the RTF it writes reads back as the same text.
    const Result again = RunCli({}, back.out);
    EXPECT_EQ(Visible(again.out), Visible(text.out));
}

TEST(Cli, WritesToTheOutputFile) {
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() / "softhyph-cli-test-output.txt";
    std::filesystem::remove(output);
    const Result result =
        RunCli({"--output", output.string(), (kFixtures / "letter.txt").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(Visible(ReadFile(output)), ReadFile(kFixtures / "letter.expected.txt"));
    std::filesystem::remove(output);
}

TEST(Cli, UsesAGivenWordList) {
    const Result result =
        RunCli({"--dictionary", (kFixtures / "small-list.txt").string()}, "абажур книгами\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Visible(result.out), "аба·жур книгами \n");
}

TEST(Cli, RefusesAFileThatHoldsNoWordList) {
    const std::filesystem::path list =
        std::filesystem::temp_directory_path() / "softhyph-cli-test-list.txt";
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    std::string manyGroups = "\xC0\r\n";
    for (int a = 0; a < 70; ++a)
        for (int b = 0; b < 30; ++b)
            manyGroups += {static_cast<char>(0x21 + a), static_cast<char>(0xE0 + b), '\r', '\n'};
    manyGroups += "\r\n";
    for (const Case& c : {
             Case{"NUL byte", std::string("\xE0\xE1\r\n\0\r\n\r\n", 8), "a NUL byte"},
             Case{"long line", std::string(300, '\xE0') + "\r\n\r\n",
                  "line 1 is longer than 255 bytes"},
             Case{"no empty last line", "\xE0\xE1\r\n", "does not end with an empty line"},
             Case{"empty", "", "the word list is empty"},
             Case{"too many groups", manyGroups, "more than 2000 prefix groups"},
         }) {
        std::ofstream(list, std::ios::binary) << c.text;
        const Result result = RunCli({"--dictionary", list.string()}, "слово\n");
        EXPECT_EQ(result.status, 1) << c.name;
        EXPECT_EQ(result.out, "") << c.name;
        EXPECT_EQ(result.err.rfind("softhyph-cli: " + list.string() + ": ", 0), 0u)
            << c.name << ": " << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.name << ": " << result.err;
    }
    std::filesystem::remove(list);
}

TEST(Cli, ReportsAnInputItCannotRead) {
    const Result missing = RunCli({"/nonexistent/letter.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "softhyph-cli: cannot open \"/nonexistent/letter.txt\": No such file or directory\n");
    const Result folder = RunCli({kFixtures.string()});
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("it is a folder"), std::string::npos) << folder.err;
}

TEST(Cli, AnswersUsageErrorsWithTheUsage) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--to", "pdf"}, {"--bogus"}, {"--to"}, {"a.txt", "b.txt"}}) {
        const Result result = RunCli(args);
        EXPECT_EQ(result.status, 2) << args[0];
        EXPECT_NE(result.err.find("usage: softhyph-cli"), std::string::npos) << result.err;
    }
    const Result help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--dictionary FILE"), std::string::npos);
    EXPECT_EQ(RunCli({"--version"}).out.rfind("softhyph-cli ", 0), 0u);
}

// .doc, .docx and .odt made by LibreOffice from one RTF fixture come back through LibreOffice
// with the text and styles that the fixture itself gives.
class OfficeDocument : public ::testing::TestWithParam<const char*> {};

TEST_P(OfficeDocument, ComesInWithTheTextAndStylesOfItsSource) {
    if (!softhyph::support::OfficeProgram())
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string fixture = SOFTHYPH_FIXTURES "/office/styles.rtf";
    const softhyph::support::TempFolder folder;
    const std::string document =
        softhyph::support::ConvertWithLibreOffice(fixture, GetParam(), folder.Path().string());
    const Result direct = RunCli({"--to", "html", fixture});
    ASSERT_EQ(direct.status, 0) << direct.err;
    ASSERT_NE(direct.out.find("<b>по&shy;лу&shy;жир&shy;ные"), std::string::npos) << direct.out;
    const Result converted = RunCli({"--to", "html", document});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.out, direct.out);
}

INSTANTIATE_TEST_SUITE_P(Formats, OfficeDocument, ::testing::Values("doc", "docx", "odt"),
                         [](const auto& info) { return std::string(info.param); });

TEST(Cli, SaysHowToInstallAMissingOfficeProgram) {
    const Result result = RunCli({SOFTHYPH_FIXTURES "/office/missing.doc"}, "", "/nonexistent");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("soffice was not found"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("apt install"), std::string::npos) << result.err;
}

}  // namespace
