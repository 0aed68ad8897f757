#pragma once

// Two entries of a ZIP archive that name one part. Readers of an office document disagree on
// which of two such entries they take (libzip's lookup finds the first of two equal names,
// LibreOffice reads the last; a reader that ignores case or a leading "./" takes either), so a
// document hyphenated in one and shown from the other would lose its soft hyphens: an archive
// that holds them is damaged, and is refused.
//
//   FirstNameClash({"[Content_Types].xml", "word/document.xml", "./Word/document.xml"})
//     -> {"word/document.xml", "./Word/document.xml"}
//   ClashReason(that)  -> "the entries word/document.xml and ./Word/document.xml name one part"
//   ClashReason({"word/document.xml", "word/document.xml"})  -> "it holds word/document.xml twice"
//
// Names are compared with ASCII letters lowered and every leading "./" taken off; nothing else
// is folded (a name's other bytes are the archive's own). No names, or all distinct: nothing.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Ascii.h"

namespace softhyph {

struct NameClash {
    std::string first;   // the earlier entry's name, as the archive holds it
    std::string second;  // the later one's
};

inline std::optional<NameClash> FirstNameClash(const std::vector<std::string>& names) {
    std::unordered_map<std::string, const std::string*> seen;
    seen.reserve(names.size());
    for (const std::string& name : names) {
        std::string_view bare = name;
        while (bare.starts_with("./"))
            bare.remove_prefix(2);
        std::string key = AsciiLowered(bare);
        if (const auto [at, added] = seen.try_emplace(std::move(key), &name); !added)
            return NameClash{*at->second, name};
    }
    return std::nullopt;
}

inline std::string ClashReason(const NameClash& clash) {
    if (clash.first == clash.second)
        return "it holds " + clash.first + " twice";
    return "the entries " + clash.first + " and " + clash.second + " name one part";
}

}  // namespace softhyph
