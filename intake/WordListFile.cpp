#include "intake/WordListFile.h"

#include <algorithm>

#include "base/Error.h"
#include "base/TextCodec.h"
#include "dictionary/WordListCheck.h"
#include "intake/FileIntake.h"

namespace softhyph {

namespace {

// UTF-8 that is not plain ASCII, which reads the same in either code page.
bool IsUtf8List(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) &&
           IsValidUtf8(bytes);
}

// The UTF-8 list in Windows-1251, refused at the first character the code page lacks.
std::string FromUtf8(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const Cp1251Text text = EncodeCp1251(bytes);
    if (text.foreign.empty())
        return text.bytes;
    const std::size_t at = text.bytes.find(static_cast<char>(kForeignByte));
    const std::string_view before = std::string_view(text.bytes).substr(0, at);
    std::size_t line = 1;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == '\n' ||
            (before[i] == '\r' && (i + 1 >= before.size() || before[i + 1] != '\n')))
            ++line;
    }
    std::string shown;
    AppendUtf8(shown, text.foreign.front());
    throw Error("line " + std::to_string(line) + ": \"" + shown +
                "\" has no Windows-1251 byte, and the dictionary holds none");
}

// A list that is not UTF-8 as a whole is Windows-1251; a line of it that is well-formed UTF-8
// beyond ASCII was pasted in from elsewhere, and its letters would read as two or three
// unrelated Windows-1251 characters each. (A Windows-1251 word reads as UTF-8 only when each of
// its letters is followed by a byte of 0x80..0xBF, which no word of letters is.)
void RefuseUtf8Lines(std::string_view bytes) {
    std::size_t line = 1;
    for (std::size_t start = 0; start < bytes.size(); ++line) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = bytes.size();
        if (IsUtf8List(bytes.substr(start, end - start)))
            throw Error("line " + std::to_string(line) +
                        ": the line is UTF-8, and the rest of the list Windows-1251");
        start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
}

}  // namespace

std::string CheckedWordListText(std::string bytes) {
    if (IsUtf8List(bytes))
        bytes = FromUtf8(bytes);
    else
        RefuseUtf8Lines(bytes);
    try {
        CheckWordList(bytes);
    } catch (const Error& e) {
        // The check names letter groups in the list's own code page.
        throw Error(DecodeCp1251(e.what()));
    }
    return bytes;
}

Dictionary LoadWordList(const std::string& path) {
    std::string bytes = ReadWholeFile(path);
    try {
        return Dictionary(CheckedWordListText(std::move(bytes)));
    } catch (const Error& e) {
        throw Error(path + ": " + e.what());
    }
}

}  // namespace softhyph
