// The conversation with the office program, against a server that records it: the calls in
// order with their arguments, and what each failing step leaves behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/Error.h"
#include "dictionary/Dictionary.h"
#include "intake/LoadThroughWord.h"
#include "pass/HyphenationPass.h"
#include "tests/support/Documents.h"
#include "tests/support/RecordingWordServer.h"
#include "tests/support/VisibleText.h"

namespace softhyph {
namespace {

using support::RecordingWordServer;
using support::RunsOf;
using support::WordListText;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Pair;

const Dictionary& Words() {
    static const Dictionary dictionary(WordListText({"А", "аба·жур", "К", "кни·га·ми", ""}));
    return dictionary;
}

// The document as the office program copies it: "Абажур книгами" with книгами bold.
const ClipboardContent kCopied{
    "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 "
    "\\'c0\\'e1\\'e0\\'e6\\'f3\\'f0 {\\b \\'ea\\'ed\\'e8\\'e3\\'e0\\'ec\\'e8}\\par}",
    "Абажур книгами\n"};

const std::vector<std::string> kConversation = {
    "create Word.Application",
    "application.Visible put(false)",
    "application.Documents method|get()",
    "documents.Open method(ref \"/home/anna/report.doc\", omitted, true)",
    "application.ActiveDocument method|get()",
    "document.Select method()",
    "document.Range method|get()",
    "range.Copy method()",
    "application.ActiveDocument method|get()",
    "document.Close method(0, omitted, omitted)",
    "application.Quit method(omitted, omitted, omitted)",
};

class Conversion : public ::testing::Test {
  protected:
    Conversion() {
        server.copied = kCopied;
        // What the user had copied before: a conversion replaces it.
        clipboard.SetContent({"", "прежнее\n"});
        // The output of an earlier intake, read-only at rest.
        Rx2.AppendLine("old", {});
        Rx2.SetReadOnly(true);
        R1.Load({StyledLine::Plain("old")});
        R2.Load({StyledLine::Plain("old")});
    }

    std::string Convert(std::string name = "/home/anna/report.doc") {
        const IntakeContext intake{
            server, clipboard, {Rx2, R1, R2}, [this] {
                passRuns.push_back({server.calls.size(), server.liveObjects});
                Button5Click(Words(), R1, R2, Rx2);
            }};
        return LoadThroughWord(std::move(name), intake);
    }

    MemoryClipboard clipboard;
    RecordingWordServer server{clipboard};
    MemoryOutputEditor Rx2;
    MemoryFormattedSource R1;
    MemoryPlainSource R2;
    // For each run of the pass: how many calls had been made, and how many objects lived.
    std::vector<std::pair<std::size_t, int>> passRuns;
};

TEST_F(Conversion, MakesTheCallsInOrderThenRunsThePassOnThePastedDocument) {
    EXPECT_EQ(Convert(), "/home/anna/report.doc");

    EXPECT_THAT(server.calls, ElementsAreArray(kConversation));
    // The pass ran once, after the last call and with every reference dropped.
    EXPECT_THAT(passRuns, ElementsAre(Pair(kConversation.size(), 0)));
    EXPECT_TRUE(clipboard.IsEmpty());

    ASSERT_EQ(R1.Document().size(), 1u);
    EXPECT_THAT(RunsOf(R1.Document()[0]), ElementsAre(Pair("Абажур ", ""), Pair("книгами", "b")));
    ASSERT_EQ(R2.LineCount(), 1);
    EXPECT_EQ(R2.Line(0), R1.Line(0));
    ASSERT_EQ(Rx2.Document().size(), 1u);
    EXPECT_THAT(RunsOf(Rx2.Document()[0]),
                ElementsAre(Pair("Аба·жур ", ""), Pair("кни·га·ми ", "b")));
    EXPECT_TRUE(Rx2.ReadOnly());
}

TEST_F(Conversion, ReturnsTheNameAsTheOfficeProgramLeftIt) {
    server.renameTo = "/home/anna/Report.doc";
    EXPECT_EQ(Convert(), "/home/anna/Report.doc");
}

TEST_F(Conversion, PassesTheNameUnchangedWhateverItHolds) {
    for (const std::string name :
         {"/tmp/my letter.doc", "/tmp/\"quoted\".doc", "/tmp/-rf.doc", "/tmp/Письмо.docx", ""}) {
        server.calls.clear();
        EXPECT_EQ(Convert(name), name);
        EXPECT_EQ(server.calls.at(3), "documents.Open method(ref \"" + name + "\", omitted, true)");
    }
}

// A failure at call n: the calls up to it were made and no later one; the references are
// released; the pass has not run; Rx2 stays empty and writable. R1 and R2 hold the pasted
// document when the failure came after the paste, and nothing before it.
TEST_F(Conversion, AFailingCallEndsTheConversionThere) {
    for (std::size_t failing = 0; failing < kConversation.size(); ++failing) {
        SCOPED_TRACE(kConversation[failing]);
        server.calls.clear();
        server.failAt = failing;
        server.failure = "Das Dokument ist beschädigt.";
        clipboard.SetContent({"", "прежнее\n"});
        Rx2.SetReadOnly(true);

        try {
            Convert();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Das Dokument ist beschädigt.");
        }

        EXPECT_THAT(server.calls,
                    ElementsAreArray(kConversation.begin(), kConversation.begin() + failing + 1));
        EXPECT_EQ(server.liveObjects, 0);
        EXPECT_THAT(passRuns, IsEmpty());
        EXPECT_EQ(Rx2.TextLength(), 0);
        EXPECT_FALSE(Rx2.ReadOnly());
        // The editors paste, and the clipboard is emptied, between "Copy" (call 7) and the next.
        const bool pasted = failing > 7;
        EXPECT_EQ(R1.LineCount(), pasted ? 1 : 0);
        EXPECT_EQ(R2.LineCount(), pasted ? 1 : 0);
        // Until then the user's clipboard is untouched.
        EXPECT_EQ(clipboard.IsEmpty(), pasted);
    }
}

TEST_F(Conversion, AMemberTheServerDoesNotKnowIsNamedInTheMessage) {
    server.unknownMember = "Range";
    try {
        Convert();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Method 'Range' not supported by automation object");
    }
    EXPECT_EQ(server.calls.back(), "document.Select method()");
    EXPECT_FALSE(Rx2.ReadOnly());
}

TEST_F(Conversion, RefusesADocumentLongerThanTheEditorsTake) {
    const IntakeContext intake{server, clipboard, {Rx2, R1, R2, 13}, [] {}};
    try {
        LoadThroughWord("/tmp/long.doc", intake);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("\"/tmp/long.doc\" has 14 characters"));
    }
    EXPECT_EQ(R1.LineCount(), 0);
    EXPECT_FALSE(Rx2.ReadOnly());
}

}  // namespace
}  // namespace softhyph
