// The C face of the layers: each function checks its arguments, calls the layer that does the
// work as softhyph-cli calls it, and turns whatever is thrown into a status and the thread's
// message, so that nothing of C++ crosses into the caller.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/Posix.h"
#include "base/PrivateFolder.h"
#include "base/TextCodec.h"
#include "dictionary/BuiltInWordList.h"
#include "dictionary/Dictionary.h"
#include "formats/DocumentFormats.h"
#include "hyphenation/BuiltInPatterns.h"
#include "inplace/HtmlInPlace.h"
#include "inplace/InPlaceRoute.h"
#include "inplace/WordBreaks.h"
#include "intake/OfficeCheck.h"
#include "intake/TextStream.h"
#include "intake/WordListFile.h"
#include "pass/HyphenationSettings.h"
#include "pass/TextPieces.h"
#include "softhyph.h"

// Two macros are needed because # takes its argument as written: the outer one lets
// SOFTHYPH_VERSION_MAJOR be expanded to 0 before the inner one quotes it. The pieces and the "."
// between them then join into "0.1.0"; with the inner macro alone they would be the macros' names.
#define SOFTHYPH_STRINGIFY_(x) #x
#define SOFTHYPH_STRINGIFY(x) SOFTHYPH_STRINGIFY_(x)

// The header's version is the project's, which names the library's file.
static_assert(std::string_view(SOFTHYPH_PROJECT_VERSION) ==
                  SOFTHYPH_STRINGIFY(SOFTHYPH_VERSION_MAJOR) "." SOFTHYPH_STRINGIFY(
                      SOFTHYPH_VERSION_MINOR) "." SOFTHYPH_STRINGIFY(SOFTHYPH_VERSION_PATCH),
              "softhyph.h's SOFTHYPH_VERSION_* differ from the project's version");

namespace {

using softhyph::Error;

// An argument the caller got wrong: SOFTHYPH_ERROR_INVALID_ARGUMENT with its message.
struct InvalidArgument {
    // The type has no std::exception base, so among Guarded's handlers only its own one and the
    // catch-all can take it.
    std::string message;
};

// The options as the layers take them, and a key that no other handle's options ever had, under
// which each thread keeps what it made for them.
struct Options {
    int unknownWords = SOFTHYPH_UNKNOWN_WORDS_LEAVE;
    int minBefore = 0;
    int minAfter = 0;
    int capitals = SOFTHYPH_CAPITALS_AS_UNKNOWN_WORDS;
    int capitalized = SOFTHYPH_HYPHENATE;
    int softHyphen = SOFTHYPH_SOFT_HYPHEN_ENTITY;
    int jobs = 1;
};

// Keys start at 1, since 0 marks a WordState that belongs to no handle. The counter is atomic
// because handles may be opened on several threads at once, and two with the same key would share
// each other's cached finder.
std::uint64_t NewKey() {
    static std::atomic<std::uint64_t> next = 1;
    return next++;
}

}  // namespace

// The settings are derived from the options by SettingsOf, and the key stands for both. After the
// handle is opened only softhyph_set_option changes the three, and it changes them together; a
// setting altered without a new key would leave threads answering from finders made for the old
// one.
struct softhyph_hyphenator {
    std::unique_ptr<softhyph::Dictionary> own;  // a list from a file; none for the built-in one
    // Points into `own`, or at the built-in dictionary, which the handle does not own. The other
    // functions read the dictionary through this pointer alone, so they need not know which it is.
    const softhyph::Dictionary* dictionary = nullptr;
    Options options;
    // Stays as HyphenationSettings is made by default until the first softhyph_set_option; the
    // opening functions do not call SettingsOf.
    softhyph::HyphenationSettings settings;
    std::uint64_t key = NewKey();
};

namespace {

// One message a thread, written only by Fail. A call that succeeds does not clear it, so it tells
// something only after a status other than SOFTHYPH_OK.
thread_local std::string lastError;

// Returns the status it was given, so that each handler of Guarded can end in one statement.
// Should storing the message throw, the message becomes empty and the status still reaches the
// caller.
softhyph_status Fail(softhyph_status status, std::string message) {
    try {
        lastError = std::move(message);
    } catch (...) {
        lastError.clear();
    }
    return status;
}

// Runs `work`, giving its status; every exception becomes a status and the thread's message.
template <typename Work>
softhyph_status Guarded(Work work) noexcept {
    // The order of the handlers matters: std::bad_alloc is a std::exception too, so it must be
    // caught before the general handler, which would report it as an internal error.
    try {
        work();
        return SOFTHYPH_OK;
    } catch (const InvalidArgument& e) {
        return Fail(SOFTHYPH_ERROR_INVALID_ARGUMENT, e.message);
    } catch (const std::bad_alloc&) {
        return Fail(SOFTHYPH_ERROR_NO_MEMORY, "out of memory");
    } catch (const Error& e) {
        return Fail(SOFTHYPH_ERROR_FAILED, e.what());
    } catch (const std::exception& e) {
        return Fail(SOFTHYPH_ERROR_INTERNAL, std::string("internal error: ") + e.what());
    } catch (...) {
        return Fail(SOFTHYPH_ERROR_INTERNAL, "internal error: an unknown exception");
    }
}

// `what` names the argument in the message: "the handle" gives "the handle is NULL". It throws, so
// it may be called only inside Guarded.
void Require(bool given, const char* what) {
    if (!given)
        throw InvalidArgument{std::string(what) + " is NULL"};
}

// The text a pointer and a length give; a NULL pointer is the empty text only with length 0.
std::string_view TextOf(const char* text, std::size_t length, const char* what) {
    // This length is the largest size_t and no real size, so it is dealt with first. Here NULL is
    // refused, since there is no string whose end could be looked for; otherwise the view is made
    // by counting up to the NUL.
    if (length == SOFTHYPH_NUL_TERMINATED) {
        Require(text != nullptr, what);
        return text;
    }
    if (text == nullptr && length != 0)
        throw InvalidArgument{std::string(what) + " is NULL, with a length of " +
                              std::to_string(length)};
    // The view does not own the bytes: the caller's buffer has to stay as it is until the call
    // returns.
    return text == nullptr ? std::string_view() : std::string_view(text, length);
}

// A string of malloc's, made to be handed out as it is, for softhyph_free.
class MallocString {
  public:
    // Copying is ruled out because two objects with the same bytes_ would both free it. The
    // destructor frees what was gathered when an exception ends the work before GiveOut; after
    // GiveOut bytes_ is null, which free ignores.
    MallocString() = default;
    MallocString(const MallocString&) = delete;
    MallocString& operator=(const MallocString&) = delete;
    ~MallocString() { std::free(bytes_); }

    // `capacity` counts the text without its NUL, while capacity_ counts the NUL too, hence the +
    // 1 on both sides. A buffer that is large enough is left alone, and this never shrinks one.
    void Reserve(std::size_t capacity) {
        if (capacity > kLongest)
            throw std::bad_alloc();
        if (capacity + 1 <= capacity_)
            return;
        // The result goes into a variable of its own because a failed realloc leaves the old block
        // alive: bytes_ still points to it, and the destructor frees it.
        char* const grown = static_cast<char*>(std::realloc(bytes_, capacity + 1));
        if (grown == nullptr)
            throw std::bad_alloc();
        bytes_ = grown;
        capacity_ = capacity + 1;
    }
    // `bytes` must not point into this string's own buffer, because Reserve may move the buffer
    // before the copy is made.
    void Append(std::string_view bytes) {
        if (bytes.empty())
            return;
        // Compared by subtraction, so that a huge size cannot wrap the sum in the next test.
        // length_ never exceeds kLongest, so the subtraction does not wrap either.
        if (bytes.size() > kLongest - length_)
            throw std::bad_alloc();
        // Growing to at least double keeps the copying of many small pieces linear in all. A first
        // piece of 10 bytes asks for max(0, 74), so 75 bytes are allocated; 100 more need 111, and
        // max(150, 174) makes it 175.
        if (length_ + bytes.size() + 1 > capacity_)
            Reserve(std::max(2 * capacity_, length_ + bytes.size() + 64));
        std::memcpy(bytes_ + length_, bytes.data(), bytes.size());
        length_ += bytes.size();
    }
    // Hands the string out through `out` and `outLength` (which may be NULL), NUL-terminated.
    void GiveOut(char** out, std::size_t* outLength) {
        // For an empty string that was never appended to, this allocates one byte, so that the
        // caller gets "" and not NULL. It is also the last step that can throw, and it comes
        // before `out` is written.
        Reserve(length_);
        bytes_[length_] = '\0';
        *out = std::exchange(bytes_, nullptr);
        if (outLength != nullptr)
            *outLength = length_;
        // The object is empty again and could be filled anew; the caller now owns the bytes and
        // frees them with softhyph_free.
        capacity_ = length_ = 0;
    }

  private:
    // Half of the largest ptrdiff_t, so that doubling capacity_ and adding the 64 in Append stay
    // within a size_t.
    static constexpr std::size_t kLongest = std::numeric_limits<std::ptrdiff_t>::max() / 2;
    char* bytes_ = nullptr;
    std::size_t capacity_ = 0;  // with the terminating NUL's byte
    std::size_t length_ = 0;
};

// Hands a copy of `bytes` out through `out` and `outLength` (which may be NULL).
void GiveOut(std::string_view bytes, char** out, std::size_t* outLength) {
    // Reserving the exact size first means that Append finds room and does not take its larger
    // growth step.
    MallocString copy;
    copy.Reserve(bytes.size());
    copy.Append(bytes);
    copy.GiveOut(out, outLength);
}

// Only the options that decide where words break go in here. The soft hyphen's form and the number
// of jobs are read from the options at each call that needs them.
softhyph::HyphenationSettings SettingsOf(const Options& options) {
    softhyph::HyphenationSettings settings;
    if (options.unknownWords == SOFTHYPH_UNKNOWN_WORDS_PATTERNS)
        settings.unknownWords = &softhyph::BuiltInPatterns();
    settings.minBefore = options.minBefore;
    settings.minAfter = options.minAfter;
    settings.capitals = options.capitals == SOFTHYPH_LEAVE ? softhyph::WordsInCapitals::Leave
                        : options.capitals == SOFTHYPH_HYPHENATE
                            ? softhyph::WordsInCapitals::Hyphenate
                            : softhyph::WordsInCapitals::AsTheModeDoes;
    settings.leaveCapitalized = options.capitalized == SOFTHYPH_LEAVE;
    return settings;
}

// One switch serves both reading and writing, as it gives the field itself. It never returns null:
// an option it does not know ends in InvalidArgument.
int* OptionIn(Options& options, int option) {
    switch (option) {
        case SOFTHYPH_OPTION_UNKNOWN_WORDS:
            return &options.unknownWords;
        case SOFTHYPH_OPTION_MIN_BEFORE:
            return &options.minBefore;
        case SOFTHYPH_OPTION_MIN_AFTER:
            return &options.minAfter;
        case SOFTHYPH_OPTION_CAPITALS:
            return &options.capitals;
        case SOFTHYPH_OPTION_CAPITALIZED:
            return &options.capitalized;
        case SOFTHYPH_OPTION_SOFT_HYPHEN:
            return &options.softHyphen;
        case SOFTHYPH_OPTION_JOBS:
            return &options.jobs;
    }
    throw InvalidArgument{"unknown option " + std::to_string(option)};
}

// Whether `value` is one that `option` takes.
bool Takes(int option, int value) {
    switch (option) {
        case SOFTHYPH_OPTION_UNKNOWN_WORDS:
            return value == SOFTHYPH_UNKNOWN_WORDS_LEAVE ||
                   value == SOFTHYPH_UNKNOWN_WORDS_PATTERNS;
        case SOFTHYPH_OPTION_MIN_BEFORE:
        case SOFTHYPH_OPTION_MIN_AFTER:
            return value >= 0 && value <= 20;  // softhyph-cli's range
        case SOFTHYPH_OPTION_CAPITALS:
            return value == SOFTHYPH_CAPITALS_AS_UNKNOWN_WORDS || value == SOFTHYPH_LEAVE ||
                   value == SOFTHYPH_HYPHENATE;
        case SOFTHYPH_OPTION_CAPITALIZED:
            return value == SOFTHYPH_LEAVE || value == SOFTHYPH_HYPHENATE;
        case SOFTHYPH_OPTION_SOFT_HYPHEN:
            return value == SOFTHYPH_SOFT_HYPHEN_ENTITY || value == SOFTHYPH_SOFT_HYPHEN_CHARACTER;
        case SOFTHYPH_OPTION_JOBS:
            return value >= 0;
    }
    // softhyph_set_option asks OptionIn first, which has already refused an option that is not
    // listed here.
    return false;
}

// What one thread keeps for the words of one handle's options: the finder (whose settings step
// remembers the unknown words it broke) and the buffers of a call. A thread that uses several
// handles keeps the last few.
struct WordState {
    std::uint64_t key = 0;
    std::optional<softhyph::BreakFinder> finder;
    softhyph::Cp1251Text text;
    std::vector<std::uint32_t> points;
    std::vector<std::size_t> offsets;  // the UTF-8 offset of each point
};

WordState& StateFor(const softhyph_hyphenator& handle) {
    // The states belong to the thread, so no lock is needed, and a returned reference is valid
    // only until the thread needs the slot for another key. The slots are replaced in turn and not
    // by last use: with four keys held, a fifth takes slot 0 and a sixth slot 1.
    thread_local std::array<WordState, 4> states;
    thread_local std::size_t nextVictim = 0;
    for (WordState& state : states) {
        if (state.key == handle.key)
            return state;
    }
    WordState& state = states[nextVictim++ % states.size()];
    // The slot belongs to nobody while its finder is replaced. If making the finder throws, the
    // old key would otherwise still match a slot whose finder is gone.
    state.key = 0;
    state.finder.emplace(*handle.dictionary, handle.settings);
    state.key = handle.key;
    return state;
}

// The breaks of the words of `word`, as byte offsets into it, in `state.offsets`.
void FindPositions(std::string_view word, WordState& state) {
    // Clearing all four is needed because the state still holds the thread's previous word, and
    // the steps below add to the buffers. The vectors keep their memory, so repeated calls seldom
    // allocate.
    state.text.bytes.clear();
    state.text.foreign.clear();
    state.points.clear();
    state.offsets.clear();
    softhyph::AppendEncodedCp1251(state.text, word);
    state.finder->FindBreaks(state.text.bytes, state.points, state.text.foreign);
    if (state.points.empty())
        return;
    // Each Windows-1251 byte is one character of the UTF-8 text, or one byte that belongs to none.
    std::size_t character = 0;
    // The points count Windows-1251 bytes, the offsets UTF-8 bytes. For "компьютер" the points 3
    // and 6 become 6 and 12, each letter taking two bytes. `character` and `at` go on from one
    // point to the next, so the word is walked once; this relies on the points being in increasing
    // order.
    std::size_t at = 0;
    for (const std::uint32_t point : state.points) {
        while (character < point) {
            softhyph::DecodeUtf8At(word, at);
            ++character;
        }
        state.offsets.push_back(at);
    }
}

// The whole of a file, as softhyph-cli reads an input.
std::string ReadFile(const std::string& path) {
    // O_CLOEXEC keeps the descriptor out of a program that another thread of the calling process
    // may start meanwhile.
    const softhyph::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        throw Error("cannot read \"" + path + "\": " + softhyph::ErrnoReason(errno));
    std::string bytes;
    if (const int error = softhyph::ReadToEnd(fd.Get(), bytes))
        throw Error("cannot read \"" + path + "\": " + softhyph::ErrnoReason(error));
    return bytes;
}

void WriteFile(const std::string& path, std::string_view bytes) {
    // Commit is reached only when Write has taken all the bytes; if Write throws, `out` goes out
    // of scope without it.
    softhyph::AtomicFile out(path);
    out.Write(bytes);
    out.Commit();
}

softhyph::SoftHyphenForm FormOf(const Options& options) {
    return options.softHyphen == SOFTHYPH_SOFT_HYPHEN_CHARACTER
               ? softhyph::SoftHyphenForm::Character
               : softhyph::SoftHyphenForm::Entity;
}

// A .docx or an .odt hyphenated into `output`, or into itself for none: there through a private
// copy, since the route never writes over what it reads (as softhyph-cli --in-place does it).
void HyphenateOffice(const softhyph_hyphenator& handle, const std::string& input,
                     softhyph::OfficeFormat from, const char* output) {
    // Stands where HyphenateOfficeFile expects a function that converts formats, and always
    // throws. Both calls below pass `from` as the input's and the output's format, and the first
    // check calls it directly for its message.
    const auto noConversion = [](const std::string&, softhyph::OfficeFormat, const std::string&,
                                 const std::string& document) {
        throw Error("\"" + document +
                    "\" would need LibreOffice to change its format: softhyph-cli does that");
    };
    if (output != nullptr) {
        const std::optional<softhyph::OfficeFormat> to = softhyph::OfficeFormatOf(output);
        // A name with no office format gives an empty optional, which differs from `from` as well,
        // so "copy.txt" is refused just as "copy.odt" is for a .docx.
        if (to != from)
            noConversion({}, from, {}, input);
        softhyph::HyphenateOfficeFile(*handle.dictionary, input, from, output, from, noConversion,
                                      handle.settings);
        return;
    }
    const softhyph::PrivateFolder folder("library");
    // The extension is added even when there is one: report.docx becomes report.docx.docx, and a
    // .docx stored under the name "report" becomes report.docx. So the copy's name always fits its
    // format, whatever the input was called.
    const std::string copy = folder.File(std::filesystem::path(input).filename().string() +
                                         (from == softhyph::OfficeFormat::Docx ? ".docx" : ".odt"));
    softhyph::HyphenateOfficeFile(*handle.dictionary, input, from, copy, from, noConversion,
                                  handle.settings);
    // `input` is written only after the hyphenated copy has been made and read back in full, so a
    // failure before that leaves the document as it was.
    WriteFile(input, ReadFile(copy));
}

void HyphenateFile(const softhyph_hyphenator& handle, const std::string& input,
                   const char* output) {
    std::string bytes = ReadFile(input);
    // From here the content decides the route, not the name: a .docx under another name still goes
    // to HyphenateOffice. The name only adds the check below, for a file that is called an office
    // document.
    const softhyph::OfficeContent content = softhyph::OfficeContentOf(bytes);
    if (softhyph::OfficeFormatOf(input))
        softhyph::CheckOfficeDocument(input, bytes);
    if (content == softhyph::OfficeContent::WordXml ||
        content == softhyph::OfficeContent::OpenDocumentText) {
        // The office route reads the document again by its path, so these bytes are dropped before
        // it starts. The format can be dereferenced without a test because only the two kinds just
        // named get here.
        bytes = {};
        HyphenateOffice(handle, input, *softhyph::FormatOfContent(content), output);
        return;
    }
    if (content == softhyph::OfficeContent::Encrypted)
        throw Error("\"" + input + "\" is protected by a password");
    if (content != softhyph::OfficeContent::None)
        throw Error("\"" + input + "\" is a " + std::string(softhyph::KindName(content)) +
                    ", which needs LibreOffice: softhyph-cli takes it");
    // Checked before the page is recognised, as otherwise HTML would be written into a file named
    // as a .docx or an .odt.
    if (output != nullptr && softhyph::OfficeFormatOf(output))
        throw Error("\"" + input +
                    "\" is not a .docx or .odt document; an office output needs one to come in");
    // The two guesses below look at no more than the first 65536 bytes; substr gives the whole of
    // a shorter file. A page's name does not help a file whose beginning looks binary.
    const std::string_view start = std::string_view(bytes).substr(0, 64 * 1024);
    if ((softhyph::IsHtmlName(input) || softhyph::LooksLikeHtml(start)) &&
        !softhyph::LooksBinary(start)) {
        const std::string page =
            softhyph::HyphenateHtml(*handle.dictionary, bytes, FormOf(handle.options),
                                    handle.settings, handle.options.jobs);
        WriteFile(output != nullptr ? output : input, page);
        return;
    }
    throw Error("\"" + input + "\" is not an HTML page, a .docx or an .odt");
}

// The text in an unnamed file, which TextStream reads as it reads softhyph-cli's input.
softhyph::UniqueFd TextFile(std::string_view text) {
    softhyph::UniqueFd fd(::memfd_create("softhyph-text", MFD_CLOEXEC));
    if (fd.Get() < 0)
        throw Error("cannot hold the text: " + softhyph::ErrnoReason(errno));
    if (const int error = softhyph::WriteAll(fd.Get(), text))
        throw Error("cannot hold the text: " + softhyph::ErrnoReason(error));
    return fd;
}

// The text hyphenated into `out`, which a long text's output goes to without a copy.
void HyphenateText(const softhyph_hyphenator& handle, std::string_view text, MallocString& out) {
    // `out` stays without a buffer here, and MallocString::GiveOut makes the "" of it.
    if (text.empty())
        return;
    // Declared before the stream, so that the descriptor is closed only after the stream that was
    // opened on it has gone.
    const softhyph::UniqueFd fd = TextFile(text);
    const auto stream = softhyph::TextStream::Open(fd.Get(), softhyph::Encoding::Utf8);
    if (!stream)
        throw Error("the text begins as RTF does; softhyph-cli reads it as RTF");
    // Room for an eighth more than the input: 8000 bytes reserve 9000, enough for 500 soft hyphens
    // of two bytes each. Append grows the buffer should more be needed.
    out.Reserve(text.size() + text.size() / 8);
    softhyph::HyphenateText(
        *handle.dictionary, *stream, softhyph::OutputFormat::Text,
        [&](std::string_view piece) { out.Append(piece); }, handle.options.jobs, handle.settings);
}

}  // namespace

extern "C" {

const char* softhyph_version(void) {
    return SOFTHYPH_PROJECT_VERSION;
}

const char* softhyph_last_error(void) {
    return lastError.c_str();
}

softhyph_status softhyph_open_builtin(softhyph_hyphenator** handle) {
    return Guarded([&] {
        Require(handle != nullptr, "the handle's pointer");
        auto opened = std::make_unique<softhyph_hyphenator>();
        // `own` stays null, so closing this handle leaves the built-in dictionary alone. The
        // caller's pointer is written last, when nothing more can fail.
        opened->dictionary = &softhyph::BuiltInDictionary();
        *handle = opened.release();
    });
}

softhyph_status softhyph_open_file(const char* path, softhyph_hyphenator** handle) {
    return Guarded([&] {
        Require(handle != nullptr, "the handle's pointer");
        Require(path != nullptr, "the word list's path");
        auto opened = std::make_unique<softhyph_hyphenator>();
        // If the list is refused, the exception destroys `opened` and the caller's pointer keeps
        // its value.
        opened->own = std::make_unique<softhyph::Dictionary>(softhyph::LoadWordList(path));
        opened->dictionary = opened->own.get();
        *handle = opened.release();
    });
}

void softhyph_close(softhyph_hyphenator* handle) {
    // Threads may still hold a WordState made for this handle. No later handle gets the same key,
    // so StateFor never returns it again.
    delete handle;
}

void softhyph_free(void* string) {
    std::free(string);
}

softhyph_status softhyph_set_option(softhyph_hyphenator* handle, int option, int value) {
    return Guarded([&] {
        Require(handle != nullptr, "the handle");
        // Called first for its refusal: an unknown number is reported as an unknown option and not
        // as a bad value.
        int* const slot = OptionIn(handle->options, option);
        if (!Takes(option, value))
            throw InvalidArgument{"option " + std::to_string(option) + " does not take the value " +
                                  std::to_string(value)};
        // The new value is tried on a copy. If SettingsOf throws, the handle keeps its old
        // options, settings and key.
        Options options = handle->options;
        *OptionIn(options, option) = value;
        handle->settings = SettingsOf(options);
        *slot = value;
        // Every thread's finder for the old key stops matching, and the next word call makes a new
        // one. This happens even if the value is the one already set, so setting options between
        // words gives up what the finders remember.
        handle->key = NewKey();
    });
}

softhyph_status softhyph_get_option(const softhyph_hyphenator* handle, int option, int* value) {
    return Guarded([&] {
        Require(handle != nullptr, "the handle");
        Require(value != nullptr, "the value's pointer");
        // OptionIn needs options it may change, and this handle is const, hence the copy.
        Options options = handle->options;
        *value = *OptionIn(options, option);
    });
}

softhyph_status softhyph_positions(const softhyph_hyphenator* handle, const char* word,
                                   size_t length, size_t* positions, size_t capacity,
                                   size_t* count) {
    return Guarded([&] {
        Require(handle != nullptr, "the handle");
        Require(count != nullptr, "the count's pointer");
        // A NULL array with capacity 0 is allowed, as a way to ask for the count alone.
        Require(positions != nullptr || capacity == 0, "the positions' array");
        const std::string_view text = TextOf(word, length, "the word");
        WordState& state = StateFor(*handle);
        FindPositions(text, state);
        // The count is that of all breaks, not of those stored: for "компьютер" with room for one,
        // positions[0] is 6 and the count 2, which tells the caller to come again with a longer
        // array.
        const std::size_t found = state.offsets.size();
        for (std::size_t i = 0; i < found && i < capacity; ++i)
            positions[i] = state.offsets[i];
        *count = found;
    });
}

softhyph_status softhyph_inserted(const softhyph_hyphenator* handle, const char* word,
                                  size_t length, const char* hyphen, char** out,
                                  size_t* out_length) {
    // Done outside Guarded, before the arguments are checked, so that a call refused for another
    // argument also leaves NULL and the caller may free the pointer after any result.
    if (out != nullptr)
        *out = nullptr;
    return Guarded([&] {
        Require(handle != nullptr, "the handle");
        Require(out != nullptr, "the output's pointer");
        const std::string_view text = TextOf(word, length, "the word");
        const std::string_view mark = hyphen != nullptr ? hyphen : "\u00AD";
        WordState& state = StateFor(*handle);
        FindPositions(text, state);
        std::string result;
        result.reserve(text.size() + state.offsets.size() * mark.size());
        std::size_t from = 0;
        // Each turn copies the bytes since the last break and then the mark. "компьютер" with "-"
        // and the offsets 6 and 12 gives "ком-", "пью-", and the rest "тер" after the loop; with
        // no offsets, that last step copies the whole word.
        for (const std::size_t at : state.offsets) {
            result.append(text.substr(from, at - from));
            result.append(mark);
            from = at;
        }
        result.append(text.substr(from));
        GiveOut(result, out, out_length);
    });
}

softhyph_status softhyph_hyphenate_text(const softhyph_hyphenator* handle, const char* text,
                                        size_t length, char** out, size_t* out_length) {
    if (out != nullptr)
        *out = nullptr;
    return Guarded([&] {
        Require(handle != nullptr, "the handle");
        Require(out != nullptr, "the output's pointer");
        // Owned here while the pieces come in, so a failure halfway frees them and the caller's
        // pointer stays NULL.
        MallocString hyphenated;
        HyphenateText(*handle, TextOf(text, length, "the text"), hyphenated);
        hyphenated.GiveOut(out, out_length);
    });
}

softhyph_status softhyph_hyphenate_html(const softhyph_hyphenator* handle, const char* html,
                                        size_t length, char** out, size_t* out_length) {
    if (out != nullptr)
        *out = nullptr;
    return Guarded([&] {
        Require(handle != nullptr, "the handle");
        Require(out != nullptr, "the output's pointer");
        const std::string_view page = TextOf(html, length, "the page");
        // An empty page does not go to the HTML layer at all; GiveOut still hands out an allocated
        // "".
        GiveOut(page.empty()
                    ? std::string()
                    : softhyph::HyphenateHtml(*handle->dictionary, page, FormOf(handle->options),
                                              handle->settings, handle->options.jobs),
                out, out_length);
    });
}

softhyph_status softhyph_hyphenate_file(const softhyph_hyphenator* handle, const char* input,
                                        const char* output) {
    return Guarded([&] {
        Require(handle != nullptr, "the handle");
        Require(input != nullptr, "the input's path");
        HyphenateFile(*handle, input, output);
    });
}

}  // extern "C"
