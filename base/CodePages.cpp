#include "base/CodePages.h"

#include <iconv.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "base/TextCodec.h"

namespace softhyph {

namespace {

constexpr char32_t kReplacement = kReplacementCharacter;

// KOI8-R's bytes 0x80..0xFF, as glibc's iconv has them: box drawing and a few signs, ё and Ё
// at 0xA3 and 0xB3, then the small letters and the capitals in the order of the Latin ones
// they were laid out beside (ю а б ц д е ф г ...).
constexpr std::array<char32_t, 128> kKoi8RHighHalf = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,  // 0x80
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,  // 0x88
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,  // 0x90
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,  // 0x98
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556,  // 0xA0
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,  // 0xA8
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565,  // 0xB0
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9,  // 0xB8
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,  // 0xC0
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,  // 0xC8
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,  // 0xD0
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,  // 0xD8
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,  // 0xE0
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,  // 0xE8
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,  // 0xF0
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,  // 0xF8
};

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
    } else if (codePage == kKoi8RCodePage) {
        for (int b = 0x80; b < 256; ++b)
            decoder->unicode[b] = kKoi8RHighHalf[b - 0x80];
    } else if (!name.empty()) {
        const iconv_t cd = iconv_open("UTF-32LE", name.c_str());
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            for (int b = 0x80; b < 256; ++b) {
                char in[1] = {static_cast<char>(b)};
                unsigned char out[16] = {};
                char* inPtr = in;
                char* outPtr = reinterpret_cast<char*>(out);
                std::size_t inLeft = 1, outLeft = sizeof out;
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
    const int key = name.empty() ? 0 : codePage;
    const std::lock_guard lock(mutex);
    std::unique_ptr<const CodePageDecoder>& decoder = decoders[key];
    if (!decoder)
        decoder = MakeDecoder(codePage, name);
    return *decoder;
}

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

std::string RecodedToCp1251(std::string_view bytes, int codePage) {
    const CodePageDecoder& decoder = DecoderForCodePage(codePage);
    std::string out(bytes.size(), '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = static_cast<char>(decoder.cp1251[static_cast<unsigned char>(bytes[i])]);
    return out;
}

}  // namespace softhyph
