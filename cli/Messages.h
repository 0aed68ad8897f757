#pragma once

// softhyph-cli's messages in the user's language: Russian where the locale says so, through the
// catalogue the build makes of the window's translation file (resources/translations), so that
// both programs say a failure in the same words; else as they are written (English).
//
//   LANG=ru_RU.UTF-8:  more than one INPUT ("a.txt" and "b.txt")
//                 ->   больше одного входного файла («a.txt» и «b.txt»)
//
// The language is the one gettext would take for messages: the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty; Russian when it begins with "ru". The messages are written in
// UTF-8, whatever the locale's character set.

#include <span>
#include <string>
#include <string_view>

namespace softhyph::cli {

// Whether the messages are to be in Russian, read from the environment once.
bool MessagesInRussian();

// `message` in the user's language (a message the translations do not know stays as it is).
std::string Localized(std::string_view message);

// `message` in Russian, whatever the locale (for the tests of the catalogue).
std::string InRussian(std::string_view message);

// The templates of the messages softhyph-cli writes, its own first and then the core's, in the
// order they are tried.
std::span<const char* const> MessageTemplates();

// The Russian of one template, or nullptr when the catalogue has none.
const char* RussianOf(std::string_view source);

}  // namespace softhyph::cli
