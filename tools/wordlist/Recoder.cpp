#include "Recoder.h"

#include <cerrno>
#include <stdexcept>

namespace softhyph::wordlist {

namespace {

const iconv_t kFailed = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t kIconvError = static_cast<std::size_t>(-1);

}  // namespace

Recoder::Recoder(const std::string& from, const std::string& to)
    : descriptor_(iconv_open(to.c_str(), from.c_str())) {
    if (descriptor_ == kFailed)
        throw std::runtime_error("iconv cannot convert from " + from + " to " + to);
}

Recoder::~Recoder() {
    iconv_close(descriptor_);
}

std::optional<std::string> Recoder::Convert(std::string_view text) {
    // Each call starts from the initial shift state, so one refused text cannot affect the next.
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);

    // iconv(3) takes a non-const input pointer but only reads through it.
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    std::string out(text.size() + 16, '\0');
    std::size_t used = 0;
    for (;;) {
        char* out_at = out.data() + used;
        std::size_t out_left = out.size() - used;
        // Once the text is consumed, a call without input writes any pending shift sequence.
        const bool flushing = in_left == 0;
        const std::size_t result = flushing
                                       ? iconv(descriptor_, nullptr, nullptr, &out_at, &out_left)
                                       : iconv(descriptor_, &in, &in_left, &out_at, &out_left);
        used = out.size() - out_left;
        if (result != kIconvError) {
            if (flushing)
                break;
        } else if (errno == E2BIG) {
            out.resize(2 * out.size());
        } else {
            return std::nullopt;
        }
    }
    out.resize(used);
    return out;
}

}  // namespace softhyph::wordlist
