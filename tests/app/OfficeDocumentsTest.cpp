// Word and OpenDocument files made by LibreOffice from one RTF fixture, converted back by
// LibreOffice through the chooser and through a drop onto the window: each gives the output
// that the fixture itself gives when read directly. Skipped where LibreOffice is missing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>

#include "app/FilenameEdit.h"
#include "app/MainWindow.h"
#include "editors/qt/QtOutputEditor.h"
#include "tests/support/Documents.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/TempFolder.h"

namespace {

using softhyph::support::RunsOf;
using softhyph::support::ShownRuns;

const std::string kFixture = SOFTHYPH_FIXTURES "/office/styles.rtf";

class OfficeDocument : public ::testing::TestWithParam<const char*> {
  protected:
    OfficeDocument() { window.show(); }

    WindowServices Services() {
        WindowServices services;
        services.reportError = [this](const QString& message) {
            errors.push_back(message.toStdString());
        };
        return services;
    }

    std::vector<ShownRuns> Output() {
        std::vector<ShownRuns> lines;
        for (const auto& line : window.Rx2Editor().Snapshot())
            lines.push_back(RunsOf(line));
        return lines;
    }

    softhyph::support::TempFolder folder;
    std::vector<std::string> errors;
    TForm1 window{Services()};
};

TEST_P(OfficeDocument, ComesInWithTheTextAndStylesOfItsSource) {
    if (!softhyph::support::OfficeProgram())
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::string document =
        softhyph::support::ConvertWithLibreOffice(kFixture, GetParam(), folder.Path().string());

    // The fixture read directly: an RTF file that the chooser does not send to the converter.
    const auto copy = folder.WriteFile("source.RTF", softhyph::support::ReadFile(kFixture));
    window.FilenameEdit1->SetText(QString::fromStdString(copy.string()));
    const std::vector<ShownRuns> expected = Output();
    ASSERT_EQ(expected.size(), 3u);
    ASSERT_THAT(expected[0],
                ::testing::Contains(ShownRuns::value_type("по·лу·жир·ные сло·ва", "b")));

    window.FilenameEdit1->SetText(QString::fromStdString(document));
    EXPECT_EQ(Output(), expected) << "chosen";
    window.WMDropFiles({QString::fromStdString(document)});
    EXPECT_EQ(Output(), expected) << "dropped";
    EXPECT_TRUE(errors.empty()) << errors.front();
}

INSTANTIATE_TEST_SUITE_P(Formats, OfficeDocument, ::testing::Values("doc", "docx", "odt"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
