#include "dictionary/WordListCheck.h"

#include <algorithm>
#include <string>

#include "base/Error.h"

namespace softhyph {

void CheckWordList(std::string_view text) {
    if (text.empty())
        throw Error("the word list is empty");
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        throw Error("a NUL byte at offset " + std::to_string(nul) +
                    ": this is no word list in Windows-1251 text");
    std::size_t line = 1;
    for (std::size_t start = 0; start < text.size(); ++line) {
        const auto stop = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(start),
                                       text.end(), [](char c) { return c == '\r' || c == '\n'; });
        const auto end = static_cast<std::size_t>(stop - text.begin());
        if (end - start > kLongestWordListLine)
            throw Error("line " + std::to_string(line) + " is longer than " +
                        std::to_string(kLongestWordListLine) + " bytes: this is no word list");
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    // The last line is empty when, the final line break taken off, the text still ends with one.
    std::string_view body = text;
    if (body.ends_with("\r\n"))
        body.remove_suffix(2);
    else if (body.ends_with('\n') || body.ends_with('\r'))
        body.remove_suffix(1);
    else
        body = "x";
    if (!body.empty() && !body.ends_with('\n') && !body.ends_with('\r'))
        throw Error(
            "the word list does not end with an empty line, which closes its last letter group");
}

}  // namespace softhyph
