// The fuzzing entry point of the hyphenation pass: the input is a small word list and a
// document, split at the first NUL byte. The pass runs over the document with the list, and
// every word core of the document is also looked up both ways: the indexed lookup must give
// the answer of the literal scan. A text document is also hyphenated as softhyph-cli streams
// it, cut after every line break into pieces that are decoded, rebuilt and written apart: the
// pieces joined must be the whole pass's output as RTF and HTML, and as text the whole pass's
// lines with the text's own line ends (each line's break, no space added at its end, the
// byte-order mark kept), which is what softhyph-cli's text output is; an RTF document is streamed
// through the reader in pieces of a size the input chooses and through the styled stream in runs
// of lines as short as that, with the plain copy as the office route pastes it where the input
// says so, and must give the whole pass's output too. A second pass with the patterns
// for the words the list does not hold must give the same text but for soft hyphens.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/Error.h"
#include "base/TextCodec.h"
#include "dictionary/Dictionary.h"
#include "editors/MemoryEditors.h"
#include "formats/DocumentFormats.h"
#include "formats/RtfReader.h"
#include "formats/TextDecoder.h"
#include "formats/TextFile.h"
#include "hyphenation/BuiltInPatterns.h"
#include "intake/RtfStream.h"
#include "pass/HyphenationPass.h"
#include "pass/StyledStream.h"
#include "pass/TextPieces.h"
#include "pass/WordSplitting.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_pass: %s\n", what);
    std::abort();
}

// The text's output as the streaming pass makes it (HyphenateTextPiece, as HyphenateText calls
// it), one piece per line.
std::string InPieces(const softhyph::Dictionary& dictionary, std::string_view text,
                     softhyph::OutputFormat format) {
    using softhyph::DocumentWriter;
    const softhyph::EncodingGuess guess = softhyph::GuessEncoding(text, true);
    const bool utf16 = guess.encoding == softhyph::Encoding::Utf16Le ||
                       guess.encoding == softhyph::Encoding::Utf16Be;
    std::string out;
    DocumentWriter whole(format);
    whole.Begin(out);
    const std::size_t mark = guess.markLength;
    const std::string_view body = text.substr(mark);
    // Cut as TextStream cuts: after each CR or LF byte, in UTF-16 after each CR or LF code
    // unit, that is not the CR of a CR LF.
    const bool bigEndian = guess.encoding == softhyph::Encoding::Utf16Be;
    const std::size_t unit = utf16 ? 2 : 1;
    const auto character = [&](std::size_t i) -> char {  // of the byte or unit at i
        if (!utf16)
            return body[i];
        return body[i + (bigEndian ? 0 : 1)] == '\0' ? body[i + (bigEndian ? 1 : 0)] : '\0';
    };
    // Pieces of the text, the first with the mark, as TextStream reads them.
    std::size_t start = 0;
    softhyph::TextPiece item;
    const auto piece = [&](std::size_t end) {
        item.first = start == 0;
        item.bytes.assign(text.substr(start, end - start));
        item.offset = static_cast<std::int64_t>(start);
        item.out.clear();
        softhyph::HyphenateTextPiece(dictionary, format, guess, item);
        out += item.out;
        start = end;
    };
    for (std::size_t i = unit; i <= body.size(); i += unit) {
        const char c = character(i - unit);
        if (c == '\n' || (c == '\r' && (i + unit > body.size() || character(i) != '\n')))
            piece(mark + i);
    }
    if (start < text.size())
        piece(text.size());
    whole.End(out);
    return out;
}

// The whole pass's output (`Rx2`, of `text`) with the text's own line ends, as softhyph-cli's text
// output is to be: each line without the space the pass adds to a line that ends in none of
// space, tab and no-break space, followed by the break that ended its source line, after UTF-8's
// byte-order mark when the text has a mark.
std::string WithOwnLineEnds(const softhyph::MemoryOutputEditor& Rx2, std::string_view text) {
    const softhyph::StyledDocument output = Rx2.Document();
    std::string out = softhyph::GuessEncoding(text, true).markLength > 0 ? "\xEF\xBB\xBF" : "";
    std::size_t i = 0;
    softhyph::ForEachLineAndBreak(softhyph::DecodeText(text).text,
                                  [&](std::string_view source, const softhyph::ForeignCharacters&,
                                      std::string_view lineBreak) {
                                      if (i >= output.size())
                                          Fail("more source lines than output lines");
                                      std::string_view line = output[i].text;
                                      if (!source.empty() && !source.ends_with(' ') &&
                                          !source.ends_with('\t') && !source.ends_with('\xA0')) {
                                          if (!line.ends_with(' '))
                                              Fail("the pass added no space at the end of a line");
                                          line.remove_suffix(1);
                                      }
                                      softhyph::AppendDecodedCp1251(out, line, output[i].foreign);
                                      out += lineBreak;
                                      ++i;
                                  });
    return out;
}

// The RTF's output as softhyph-cli streams it, read in pieces of `piece` bytes and hyphenated in
// runs of about `piece` bytes of text on `jobs` jobs.
std::string Streamed(const softhyph::Dictionary& dictionary, std::string_view rtf,
                     softhyph::OutputFormat format, std::size_t piece,
                     const softhyph::PlainCopy& plainCopy, int jobs) {
    using softhyph::DocumentWriter;
    softhyph::RtfReader reader(
        [&](char* to, std::size_t most) {
            const std::size_t n = std::min({most, piece, rtf.size()});
            std::copy_n(rtf.data(), n, to);
            rtf.remove_prefix(n);
            return n;
        },
        piece);
    std::string out;
    DocumentWriter whole(format);
    whole.Begin(out);
    softhyph::HyphenateStyledStream(
        dictionary, [&](softhyph::StyledLine& line) { return reader.Next(line); },
        [&](const softhyph::StyledDocument& lines, bool first, std::string& written) {
            DocumentWriter(format,
                           first ? DocumentWriter::At::Start : DocumentWriter::At::AfterPlainLine)
                .Add(lines, written);
        },
        [&](std::string_view written) { out += written; }, jobs, nullptr, plainCopy, piece);
    whole.End(out);
    return out;
}

// The text of every output line, soft hyphens left out.
std::string WithoutSoftHyphens(const softhyph::MemoryOutputEditor& editor) {
    std::string text;
    for (const auto& line : editor.Document()) {
        for (const char c : line.text)
            if (static_cast<unsigned char>(c) != 0xAD)
                text.push_back(c);
        text.push_back('\n');
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    // The list gets the empty last line that closes its last group, so that it is searched.
    const std::string list = std::string(input.substr(0, split)) + "\r\n\r\n";
    const std::string_view text =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    std::optional<softhyph::Dictionary> dictionary;
    try {
        dictionary.emplace(list);
    } catch (const softhyph::Error&) {
        return 0;  // more prefix groups than the tables hold
    }

    softhyph::StyledDocument document;
    try {
        document = softhyph::ReadDocument(text);
    } catch (const softhyph::Error&) {
        return 0;  // not RTF after all
    }
    softhyph::MemoryPlainSource R2(document);
    softhyph::MemoryFormattedSource R1(std::move(document));
    softhyph::MemoryOutputEditor Rx2;
    softhyph::Button5Click(*dictionary, R1, R2, Rx2);
    if (static_cast<std::int64_t>(Rx2.Document().size()) != R2.LineCount())
        Fail("not one output line per line");
    if (!Rx2.Visible())
        Fail("the output stayed hidden");

    // The patterns for the words the list does not hold add soft hyphens and nothing else.
    softhyph::MemoryOutputEditor withPatterns;
    softhyph::Button5Click(*dictionary, R1, R2, withPatterns, nullptr,
                           &softhyph::BuiltInPatterns());
    if (WithoutSoftHyphens(withPatterns) != WithoutSoftHyphens(Rx2))
        Fail("the patterns for unknown words changed more than soft hyphens");
    if (softhyph::LooksLikeRtf(text)) {
        const std::size_t piece = 1 + size % 13;
        // Threads cost a fuzzer's time: one job mostly, two (a reading thread) now and then.
        const int jobs = size % 8 == 0 ? 2 : 1;
        for (const auto format : {softhyph::OutputFormat::Text, softhyph::OutputFormat::Rtf,
                                  softhyph::OutputFormat::Html})
            if (Streamed(*dictionary, text, format, piece, nullptr, jobs) !=
                softhyph::WriteDocument(Rx2.Document(), format))
                Fail("the RTF stream differs from the whole pass");
        // R2 as the office route pastes it: R1's text written as plain text and read back.
        softhyph::MemoryPlainSource pasted(softhyph::ReadText(softhyph::WriteText(R1.Document())));
        softhyph::MemoryOutputEditor fromPasted;
        softhyph::Button5Click(*dictionary, R1, pasted, fromPasted);
        if (Streamed(*dictionary, text, softhyph::OutputFormat::Rtf, piece, softhyph::PlainAsPasted,
                     jobs) !=
            softhyph::WriteDocument(fromPasted.Document(), softhyph::OutputFormat::Rtf))
            Fail("the RTF stream with the pasted plain copy differs from the whole pass");
    } else {
        for (const auto format : {softhyph::OutputFormat::Rtf, softhyph::OutputFormat::Html})
            if (InPieces(*dictionary, text, format) !=
                softhyph::WriteDocument(Rx2.Document(), format))
                Fail("the streaming pass differs from the whole pass");
        if (InPieces(*dictionary, text, softhyph::OutputFormat::Text) != WithOwnLineEnds(Rx2, text))
            Fail("the streaming pass's text differs from the whole pass's lines");
    }

    std::string core, lead, trail;
    for (std::int64_t i = 0; i < R2.LineCount(); ++i) {
        std::string line = R2.Line(i) + ' ';
        softhyph::TabsToSpaces(line);
        softhyph::NbspToSpace(line);
        for (std::string_view rest = line; rest.size() >= 2;) {
            softhyph::SplitWord(rest, core, lead, trail);
            if (core.empty())
                continue;
            std::string indexed = core, scanned = core;
            if (dictionary->HyphenateWord(indexed) != dictionary->HyphenateWordByScan(scanned))
                Fail("the index and the scan disagree");
        }
    }
    return 0;
}
