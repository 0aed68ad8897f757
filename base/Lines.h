#pragma once

// A text's lines as views on it, cut at LF (a CR before the LF stays in its line).
//
//   SplitLines("a\nb\n")  ->  {"a", "b"}
//   SplitLines("a\n\nb")  ->  {"a", "", "b"}
//   SplitLines("")        ->  {}
//
// A last line without LF counts unless it is empty.

#include <string_view>
#include <vector>

namespace softhyph {

inline std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace softhyph
