/*
 * Feeds an RTF file through one reader into the parallel hyphenation of its lines, and writes the
 * results in order. The reader pulls bytes through a callback that advances offset_, so parsing
 * drives the reading. Hyphenate consumes that reader, so a stream yields its document once.
 */
#include "intake/RtfStream.h"

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/Error.h"
#include "base/Posix.h"
#include "base/Stop.h"
#include "base/TextCodec.h"

namespace softhyph {

namespace {

constexpr std::size_t kPiece = 128 * 1024;

}  // namespace

RtfStream::RtfStream(int fd, std::int64_t size)
    : size_(size),
      reader_(
          [this, fd](char* to, std::size_t most) -> std::size_t {
              // A signal that interrupts pread gives EINTR and comes round to the stop check; 0
              // bytes, the end of the file, is returned like any other count.
              for (;;) {
                  ThrowIfStopped();
                  const ssize_t n = ::pread(fd, to, most, static_cast<off_t>(offset_));
                  if (n >= 0) {
                      offset_ += n;
                      return static_cast<std::size_t>(n);
                  }
                  if (errno != EINTR)
                      throw Error("cannot read the input: " + ErrnoReason(errno));
              }
          },
          kPiece) {}

std::unique_ptr<RtfStream> RtfStream::Open(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw Error("cannot read the input: " + ErrnoReason(errno));
    std::unique_ptr<RtfStream> stream(new RtfStream(fd, static_cast<std::int64_t>(status.st_size)));
    // This already reads the start of the file through the callback, and Hyphenate goes on with
    // the same reader.
    if (!stream->reader_.IsRtf())
        return nullptr;
    return stream;
}

void RtfStream::Hyphenate(const Dictionary& dictionary, OutputFormat format,
                          const std::function<void(std::string_view)>& write, int jobs,
                          const HyphenationSettings& settings, const PlainCopy& plainCopy) {
    // The runs reuse their buffers, and a buffer larger than a run's (a long paragraph's) is
    // mapped apart and goes back to the system when freed. For the whole process, from here on.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // Setting a threshold also turns off glibc's own adjustment, which would raise the mapping
    // threshold as large mapped buffers are freed.
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
    // Writes only the prologue and epilogue; the lines between come from a separate writer for
    // each run.
    DocumentWriter whole(format);
    std::string edge;
    whole.Begin(edge);
    write(edge);
    HyphenateStyledStream(
        dictionary, [&](StyledLine& line) { return reader_.Next(line); },
        [&](const StyledDocument& lines, bool first, std::string& out) {
            DocumentWriter(format,
                           first ? DocumentWriter::At::Start : DocumentWriter::At::AfterPlainLine)
                .Add(lines, out);
        },
        [&](std::string_view out) {
            ThrowIfStopped();
            write(out);
        },
        jobs, settings, plainCopy);
    edge.clear();
    whole.End(edge);
    write(edge);
}

void PlainAsPasted(std::int64_t index, std::string& text, ForeignCharacters& foreign) {
    // The placeholder byte and its entry in foreign go together, or later placeholders would pair
    // with the wrong characters: a placeholder and "A" with {0xFEFF} becomes "A" with {}.
    if (index == 0 && !text.empty() && static_cast<unsigned char>(text[0]) == kForeignByte &&
        !foreign.empty() && foreign.front() == 0xFEFF) {
        text.erase(0, 1);
        foreign.erase(foreign.begin());
    }
}

}  // namespace softhyph
