#include "dictionary/WordListCheck.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "base/Error.h"
#include "base/Windows1251.h"

namespace softhyph {

namespace {

constexpr char kSoftHyphen = '\xAD';

[[noreturn]] void Refuse(std::size_t line, const std::string& rule) {
    throw Error("line " + std::to_string(line) + ": " + rule);
}

// A byte that is no letter of a word: one the code page leaves undefined (0x98, which the lookup
// would take for the stand-in of a character the code page lacks, so matching any of them), a
// space (an entry is one word; the text around it is split at spaces) or a control character.
void CheckCharacters(std::string_view entry, std::size_t line) {
    for (const char c : entry) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0x98)
            Refuse(line, "the byte 0x98 is no character in Windows-1251");
        if (byte == ' ' || byte == cp1251::kNoBreakSpace)
            Refuse(line, "the entry holds a space");
        if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            Refuse(line, std::string("the entry holds the control character 0x") + kHex[byte >> 4] +
                             kHex[byte & 0x0F]);
        }
    }
}

void CheckSoftHyphens(std::string_view entry, std::size_t line) {
    if (entry.find(kSoftHyphen) == std::string_view::npos)
        return;
    if (entry.front() == kSoftHyphen)
        Refuse(line, "the entry begins with a soft hyphen");
    if (entry.back() == kSoftHyphen)
        Refuse(line, "the entry ends with a soft hyphen");
    if (entry.find("\xAD\xAD") != std::string_view::npos)
        Refuse(line, "the entry holds two soft hyphens in a row");
    if (entry.find("-\xAD") != std::string_view::npos ||
        entry.find("\xAD-") != std::string_view::npos)
        Refuse(line, "the entry has a soft hyphen beside a hyphen-minus");
}

// The letter group of a line, as the lookup keys it: its first two characters with the soft
// hyphens left out, lowered; one character has a space after it.
std::string GroupOf(std::string_view entry) {
    std::string group;
    for (const char c : entry) {
        if (c == kSoftHyphen)
            continue;
        group += static_cast<char>(cp1251::ToLower(static_cast<unsigned char>(c)));
        if (group.size() == 2)
            break;
    }
    if (group.size() < 2)
        group += ' ';
    return group;
}

// The group shown in a message, as Windows-1251 bytes the caller's message keeps.
std::string Shown(const std::string& group) {
    return "\"" + (group.back() == ' ' ? group.substr(0, 1) : group) + "\"";
}

}  // namespace

void CheckWordList(std::string_view text) {
    if (text.empty())
        throw Error("the word list is empty");
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos)
        throw Error("a NUL byte at offset " + std::to_string(nul) +
                    ": this is no word list in Windows-1251 text");
    // Where each group opened, by the line its run began on; the empty last line closes them.
    std::unordered_map<std::string, std::size_t> groupStart;
    std::string current = "\xE0 ";  // the first slot, the heading А's
    std::size_t groups = 0;
    std::size_t firstBeyond = 0;
    bool anyEntry = false;
    std::size_t line = 1;
    for (std::size_t start = 0; start < text.size(); ++line) {
        const auto stop = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(start),
                                       text.end(), [](char c) { return c == '\r' || c == '\n'; });
        const auto end = static_cast<std::size_t>(stop - text.begin());
        const std::string_view entry = text.substr(start, end - start);
        if (entry.size() > kLongestWordListLine)
            Refuse(line, "the line is longer than " + std::to_string(kLongestWordListLine) +
                             " bytes: this is no word list");
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (entry.empty())
            continue;  // the closing line, if it is the last
        anyEntry = true;
        CheckCharacters(entry, line);
        CheckSoftHyphens(entry, line);
        const std::string group = GroupOf(entry);
        if (group == current || group[1] == ' ' || group[1] == '-')
            continue;
        current = group;
        if (const auto [at, opened] = groupStart.try_emplace(group, line); !opened)
            Refuse(line, "the letter group " + Shown(group) +
                             " begins again here (it began on line " + std::to_string(at->second) +
                             "): the lookup finds only the lines of its first run");
        if (++groups == kMostLetterGroups + 1)
            firstBeyond = line;
    }
    if (!anyEntry)
        throw Error("the word list holds no entry, only line breaks");
    if (groups > kMostLetterGroups)
        Refuse(firstBeyond, "the word list opens " + std::to_string(groups) +
                                " letter groups, more than the " +
                                std::to_string(kMostLetterGroups) +
                                " that the lookup searches; the first one beyond begins here");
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
