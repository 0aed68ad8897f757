#pragma once

// An RTF file hyphenated in pieces, for softhyph-cli: the same output as ReadRtf, Button5Click and
// WriteDocument give for the whole file, with memory bounded whatever its size, and the runs of
// lines hyphenated and written on all cores (pass/StyledStream.h).
//
//   UniqueFd fd = OpenForStreaming("letter.rtf");
//   if (auto stream = RtfStream::Open(fd.Get()))   // nothing: the content is not RTF
//       stream->Hyphenate(dictionary, OutputFormat::Rtf, write, jobs);
//
// The file is read from its start in pieces by one RtfReader, whose state goes on from piece to
// piece; a stop signal (base/Stop.h) ends the reading with Stopped. Hyphenate tunes the process's
// allocator for the runs (mallopt: buffers of 1 MiB or more mapped apart, so that a long
// paragraph's go back to the system).

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "formats/DocumentFormats.h"
#include "formats/RtfReader.h"
#include "pass/HyphenationSettings.h"
#include "pass/StyledStream.h"

namespace softhyph {

class Dictionary;
class RtfStream {
  public:
    // The stream over `fd` (read from its start with pread; it must outlive the stream), or
    // nothing when the content is not RTF (LooksLikeRtf).
    static std::unique_ptr<RtfStream> Open(int fd);

    // The whole document hyphenated: `write` gets the output in order, in pieces, the prologue
    // and epilogue of `format` included. `settings`: what is asked of the breaks beyond the list's
    // answers, the patterns for unknown words among them (HyphenationSettings.h). `plainCopy`: R2's
    // lines where they are not R1's text.
    void Hyphenate(const Dictionary& dictionary, OutputFormat format,
                   const std::function<void(std::string_view)>& write, int jobs,
                   const HyphenationSettings& settings = {}, const PlainCopy& plainCopy = nullptr);

    // The bytes of the file, and how many of them have been read.
    std::int64_t Size() const { return size_; }
    std::int64_t Done() const { return reader_.BytesRead(); }

  private:
    RtfStream(int fd, std::int64_t size);

    std::int64_t size_;
    std::int64_t offset_ = 0;
    RtfReader reader_;
};

// R2 as the office route pastes it: the converted document's text written as UTF-8 and read back
// (intake/Clipboard.h), which is R1's text but for a U+FEFF at the very start, which reads back
// as a byte-order mark.
void PlainAsPasted(std::int64_t index, std::string& text, ForeignCharacters& foreign);

}  // namespace softhyph
