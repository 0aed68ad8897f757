/*
 * Checks how the extension of a file name decides between the office route and the text route, for
 * a file picked in the chooser, dropped, or named on the command line. One table gives the
 * expected extension and the three routes for each name, and a single parameterized test runs a
 * row through the four functions. The rows are bare names: no file is created for them.
 */
#include <gtest/gtest.h>

#include "intake/Routing.h"

namespace softhyph {
namespace {

struct RoutingCase {
    const char* name;
    const char* file;
    const char* extension;
    Route chosen;
    Route dropped;
    Route commandLine;  // RTF is read directly, by its content
};

constexpr Route kOffice = Route::Office;
constexpr Route kText = Route::Text;

// The chooser compares extensions with their case, the other two without it: REPORT.DOC is text
// when chosen and office when dropped. Lowering is for ASCII letters, so the Kelvin sign, which
// Unicode lowers to k, stays as it is.
const RoutingCase kRoutingCases[] = {
    {"Doc", "/home/anna/report.doc", ".doc", kOffice, kOffice, kOffice},
    {"Rtf", "notes.rtf", ".rtf", kOffice, kOffice, kText},
    {"Docx", "/tmp/a.docx", ".docx", kOffice, kOffice, kOffice},
    {"Odt", "/tmp/a.odt", ".odt", kOffice, kOffice, kOffice},
    {"UpperCaseChosenIsText", "/home/anna/REPORT.DOC", ".DOC", kText, kOffice, kOffice},
    {"MixedCaseChosenIsText", "Notes.Rtf", ".Rtf", kText, kOffice, kText},
    {"UpperDocxAndOdt", "A.DOCX", ".DOCX", kText, kOffice, kOffice},
    {"LastDotCounts", "archive.tar.doc", ".doc", kOffice, kOffice, kOffice},
    {"DocBeforeTheLastDot", "report.doc.txt", ".txt", kText, kText, kText},
    {"DotInAFolderName", "/home/my.docs/readme", "", kText, kText, kText},
    {"NoExtension", "README", "", kText, kText, kText},
    {"EmptyName", "", "", kText, kText, kText},
    {"BareDot", "notes.", ".", kText, kText, kText},
    {"HiddenFileIsAllExtension", "/home/anna/.doc", ".doc", kOffice, kOffice, kOffice},
    {"Text", "письмо.txt", ".txt", kText, kText, kText},
    {"CyrillicName", "/home/анна/Письмо.DOC", ".DOC", kText, kOffice, kOffice},
    // A Cyrillic С (U+0421) is no Latin C, lowered or not.
    {"CyrillicLetterInTheExtension", "/tmp/a.DOС", ".DOС", kText, kText, kText},
    {"KelvinSignIsNoK", "/tmp/a.\u212A", ".\u212A", kText, kText, kText},
    {"DocWithMore", "a.docm", ".docm", kText, kText, kText},
    {"Backslash", "C:\\my.docs\\readme", ".docs\\readme", kText, kText, kText},
};

class Routing : public ::testing::TestWithParam<RoutingCase> {};

TEST_P(Routing, FindsTheExtensionAndTheRoute) {
    const RoutingCase& c = GetParam();
    EXPECT_EQ(ExtensionOf(c.file), c.extension);
    EXPECT_EQ(ChooserRoute(c.file), c.chosen) << "chosen";
    EXPECT_EQ(DropRoute(c.file), c.dropped) << "dropped";
    EXPECT_EQ(CommandLineRoute(c.file), c.commandLine) << "command line";
}

// The row's name becomes the end of the test's name, as in
// Names/Routing.FindsTheExtensionAndTheRoute/Doc. GoogleTest needs these names unique and made of
// ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Names, Routing, ::testing::ValuesIn(kRoutingCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace softhyph
