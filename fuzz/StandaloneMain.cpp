// A main() for the fuzzing entry point where libFuzzer is not available:
//   fuzz_rtf_reader FILE...              runs each file once
//   fuzz_rtf_reader --random N [SEED]    runs N inputs made of RTF fragments and random bytes
// A fault aborts (under the sanitizers, with their report); otherwise it prints what it ran.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

int Run(const std::string& input) {
    return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()),
                                  input.size());
}

std::string RandomInput(std::mt19937_64& random) {
    static constexpr std::string_view kFragments[] = {
        "{",         "}",           "\\b ",       "\\b0",
        "\\i",       "\\ul ",       "\\ulnone ",  "\\strike",
        "\\plain",   "\\par ",      "\\line",     "\\cell ",
        "\\row ",    "\\'e0",       "\\'",        "\\'9",
        "\\u-10179", "\\u-8704?",   "\\u1055?",   "\\uc2 ",
        "\\uc0",     "\\*",         "\\pict ",    "\\bin",
        "\\bin3 ",   "\\fonttbl",   "\\f1 ",      "\\fcharset204",
        "\\f0",      "\\fcharset0", "\\deff1",    "\\ansicpg1253",
        "\\v ",      "\\~",         "\\-",        "\\_",
        "\\tab ",    "\\",          "\\{",        "\\}",
        "\r\n",      "a",           " ",          "\xd0\xb1",
        "\xe9",      "\\fldrslt ",  "\\fldinst ", "9999999999999",
        "-",
    };
    std::string input = random() % 4 == 0 ? "" : "{\\rtf1 ";
    const std::size_t count = random() % 200;
    for (std::size_t k = 0; k < count; ++k) {
        if (random() % 6 == 0)
            input += static_cast<char>(random() % 256);
        else
            input += kFragments[random() % std::size(kFragments)];
    }
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string_view(argv[1]) == "--random") {
        const long count = std::strtol(argv[2], nullptr, 10);
        std::mt19937_64 random(argc >= 4 ? std::strtoull(argv[3], nullptr, 10) : 1);
        for (long n = 0; n < count; ++n)
            Run(RandomInput(random));
        std::printf("ran %ld random inputs\n", count);
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE... | --random N [SEED]\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        Run(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::printf("ran %d files\n", argc - 1);
    return 0;
}
