#pragma once

// Test text is written in UTF-8 with the soft hyphen shown as a middle dot: "аба·жур" stands for
// the Windows-1251 bytes of абажур with a soft hyphen (0xAD) after аба.

#include <string>
#include <string_view>

namespace softhyph::support {

// UTF-8 with visible soft hyphens to Windows-1251 bytes.
std::string Cp(std::string_view visible);

// Windows-1251 bytes to UTF-8 with visible soft hyphens.
std::string Show(std::string_view bytes);

// A word list in the dictionary's file format from lines written visibly: each line is
// converted and ended with CR LF.
std::string WordListText(std::initializer_list<std::string_view> lines);

}  // namespace softhyph::support
