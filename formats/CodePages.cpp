/*
 * Turns a code page number into two 256-entry tables, byte to Unicode character and byte to
 * Windows-1251 byte, and a font's character set number into a code page. DecoderForCodePage asks
 * IconvName whether the page has a name, then takes its tables from a cache the whole process
 * shares, which MakeDecoder fills on first use. A page without a name, or whose name iconv
 * refuses, still gets tables: ASCII below 0x80 and U+FFFD above.
 */
#include "formats/CodePages.h"

#include <iconv.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "formats/TextCodec.h"

namespace softhyph {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The iconv name of a single-byte code page; empty for double-byte and unknown ones.
std::string IconvName(int codePage) {
    switch (codePage) {
        case 10000:
            return "MACINTOSH";
        case 10007:
            return "MAC-CYRILLIC";
        case 10017:
            return "MACUKRAINIAN";
        case 10029:
            return "MAC-CENTRALEUROPE";
        case 20866:
            return "KOI8-R";
        case 21866:
            return "KOI8-U";
        case 28603:
            return "ISO-8859-13";
        case 28605:
            return "ISO-8859-15";
        default:
            break;
    }
    if (codePage >= 28591 && codePage <= 28599)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    // 1251 needs a name although MakeDecoder does not open it through iconv: without one it would
    // be cached under key 0, among the pages that cannot be decoded. A number in these ranges that
    // iconv does not know only makes iconv_open fail.
    if ((codePage >= 1250 && codePage <= 1258) || codePage == 874 || codePage == 437 ||
        (codePage >= 850 && codePage <= 869))
        return "CP" + std::to_string(codePage);
    return {};
}

std::unique_ptr<CodePageDecoder> MakeDecoder(int codePage, const std::string& name) {
    auto decoder = std::make_unique<CodePageDecoder>();
    for (int b = 0; b < 256; ++b)
        decoder->unicode[b] = b < 0x80 ? static_cast<char32_t>(b) : kReplacement;
    if (codePage == 1251) {
        for (int b = 0x80; b < 256; ++b)
            decoder->unicode[b] = Cp1251ToUnicode(static_cast<unsigned char>(b));
    } else if (!name.empty()) {
        // The byte order is part of the name, so no byte order mark is written and the four bytes
        // are joined alike on any machine: 0xE9 of CP1252 comes out as E9 00 00 00, which is
        // U+00E9.
        const iconv_t cd = iconv_open("UTF-32LE", name.c_str());
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            for (int b = 0x80; b < 256; ++b) {
                char in[1] = {static_cast<char>(b)};
                unsigned char out[16] = {};
                char* inPtr = in;
                char* outPtr = reinterpret_cast<char*>(out);
                std::size_t inLeft = 1, outLeft = sizeof out;
                // Puts the descriptor back in its initial state, so that nothing left over from
                // one byte, converted or failed, runs into the next.
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
                // Code pages with combining marks hold a letter back until told the input ends.
                if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
                    iconv(cd, nullptr, nullptr, &outPtr, &outLeft) !=
                        static_cast<std::size_t>(-1) &&
                    sizeof out - outLeft >= 4)
                    decoder->unicode[b] = out[0] | (out[1] << 8) | (out[2] << 16) |
                                          (static_cast<char32_t>(out[3]) << 24);
            }
            iconv_close(cd);
        }
    }
    // Comes last because it reads the finished Unicode table. Windows-1251 is mapped byte to byte
    // instead, so each of its bytes stays itself.
    for (int b = 0; b < 256; ++b)
        decoder->cp1251[b] =
            codePage == 1251 ? static_cast<unsigned char>(b) : UnicodeToCp1251(decoder->unicode[b]);
    return decoder;
}

}  // namespace

// Decoders are made once per process and kept: only code pages with a name are kept apart,
// so an input naming any number of code pages cannot grow the cache.
const CodePageDecoder& DecoderForCodePage(int codePage) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<const CodePageDecoder>> decoders;
    const std::string name = IconvName(codePage);
    // Pages without a name have equal tables, so they share key 0: 932 and 949 get the same
    // decoder.
    const int key = name.empty() ? 0 : codePage;
    const std::lock_guard lock(mutex);
    // A first use inserts a null pointer, filled while the lock is held, so two threads cannot
    // both build a page. The reference returned outlives the lock, since a map's nodes do not move
    // and a decoder once made is not replaced.
    std::unique_ptr<const CodePageDecoder>& decoder = decoders[key];
    if (!decoder)
        decoder = MakeDecoder(codePage, name);
    return *decoder;
}

// Double-byte sets get their real page number too: 128 gives 932, for which IconvName has no name,
// so its bytes above 0x7F decode to U+FFFD.
int CharsetCodePage(std::int32_t charset) {
    switch (charset) {
        case 0:
        case 2:  // symbol fonts: their glyphs sit where Windows-1252 has its characters
            return 1252;
        case 77:
            return 10000;
        case 78:
            return 10001;
        case 79:
            return 10003;
        case 80:
            return 10008;
        case 81:
            return 10002;
        case 85:
            return 10006;
        case 86:
            return 10081;
        case 88:
            return 10029;
        case 89:
            return 10007;
        case 128:
            return 932;
        case 129:
            return 949;
        case 130:
            return 1361;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 254:
            return 437;
        case 255:
            return 850;
        default:
            return -1;
    }
}

}  // namespace softhyph
