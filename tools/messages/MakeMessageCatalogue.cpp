// softhyph-message-catalogue TS OUTPUT: writes OUTPUT, a C++ source defining
// softhyph::cli::RussianMessages() (cli/RussianMessages.h), from the finished translations of
// context "Messages" in the Qt Linguist file TS, so that softhyph-cli, which has no Qt, says its
// messages in the words the window uses.

#include <expat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

namespace {

struct Reading {
    std::string path;  // the stack of element names, joined by '/'
    std::string context;
    std::string source;
    std::string translation;
    bool finished = true;
    std::string* text = nullptr;  // where character data goes
    std::map<std::string, std::string> translations;
};

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& reading = *static_cast<Reading*>(data);
    reading.path.append("/").append(name);
    const std::string_view element = name;
    if (element == "message") {
        reading.source.clear();
        reading.translation.clear();
        reading.finished = true;
    } else if (element == "name" && reading.path.ends_with("context/name")) {
        reading.context.clear();
        reading.text = &reading.context;
    } else if (element == "source") {
        reading.text = &reading.source;
    } else if (element == "translation") {
        reading.text = &reading.translation;
        for (const XML_Char** at = attributes; *at != nullptr; at += 2) {
            if (std::string_view(at[0]) == "type")  // unfinished, vanished, obsolete
                reading.finished = false;
        }
    }
}

void OnEnd(void* data, const XML_Char* name) {
    auto& reading = *static_cast<Reading*>(data);
    reading.text = nullptr;
    if (std::string_view(name) == "message" && reading.context == "Messages" && reading.finished &&
        !reading.translation.empty())
        reading.translations[reading.source] = reading.translation;
    reading.path.resize(reading.path.rfind('/'));
}

void OnText(void* data, const XML_Char* text, int length) {
    auto& reading = *static_cast<Reading*>(data);
    if (reading.text != nullptr)
        reading.text->append(text, static_cast<std::size_t>(length));
}

// `text` as a C++ string literal: printable ASCII as it is, every other byte in octal.
std::string Literal(std::string_view text) {
    std::string literal = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            literal += octal;
        } else {
            literal += c;
        }
    }
    return literal + '"';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: softhyph-message-catalogue TS OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in.good() && !in.eof()) {
        std::cerr << "softhyph-message-catalogue: cannot read " << argv[1] << '\n';
        return 1;
    }
    Reading reading;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &reading);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    if (XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) != XML_STATUS_OK) {
        std::cerr << "softhyph-message-catalogue: " << argv[1] << ':'
                  << XML_GetCurrentLineNumber(parser) << ": "
                  << XML_ErrorString(XML_GetErrorCode(parser)) << '\n';
        XML_ParserFree(parser);
        return 1;
    }
    XML_ParserFree(parser);

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "// Made by softhyph-message-catalogue from " << argv[1] << "; do not edit.\n"
        << "#include \"cli/RussianMessages.h\"\n\n"
        << "namespace softhyph::cli {\n\n"
        << "namespace {\n\n"
        << "using namespace std::string_view_literals;\n\n"
        << "constexpr MessageTranslation kRussian[] = {\n";
    for (const auto& [source, translation] : reading.translations)
        out << "    {" << Literal(source) << "sv,\n     " << Literal(translation) << "sv},\n";
    out << "};\n\n"
        << "}  // namespace\n\n"
        << "std::span<const MessageTranslation> RussianMessages() { return kRussian; }\n\n"
        << "}  // namespace softhyph::cli\n";
    out.close();
    if (!out) {
        std::cerr << "softhyph-message-catalogue: cannot write " << argv[2] << '\n';
        return 1;
    }
    return reading.translations.empty() ? 1 : 0;
}
