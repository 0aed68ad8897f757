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

}  // namespace

std::string CheckedWordListText(std::string bytes) {
    if (IsUtf8List(bytes))
        bytes = FromUtf8(bytes);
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
