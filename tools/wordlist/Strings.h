#pragma once

// Many short byte strings kept back to back in one buffer: over a million forms cost a few bytes
// of overhead each instead of a heap block each.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace softhyph::wordlist {

class Strings {
  public:
    void Add(std::string_view text) {
        if (bytes_.size() + text.size() > UINT32_MAX)
            throw std::runtime_error("more than 4 GiB of strings");
        spans_.push_back(
            {static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(text.size())});
        bytes_.append(text);
    }

    std::size_t Size() const { return spans_.size(); }

    std::string_view operator[](std::size_t i) const {
        return std::string_view(bytes_).substr(spans_[i].offset, spans_[i].length);
    }

  private:
    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };

    std::string bytes_;
    std::vector<Span> spans_;
};

}  // namespace softhyph::wordlist
