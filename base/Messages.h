#pragma once

// The messages the core writes, in the user's language, with no Qt: a message is matched whole
// against the templates it is written from (each %1, %2, … a part that varies), the first
// template that matches is translated, and the parts read from the message are filled into the
// translation, each of them translated in turn when it is itself a known message.
//
//   template     Cannot open file "%1". %2
//   translation  Не удаётся открыть файл «%1». %2
//   message      Cannot open file "/home/anna/a.txt". It is not a regular file
//           ->   Не удаётся открыть файл «/home/anna/a.txt». Это не обычный файл
//
// The window looks the translations up in Qt's translator, softhyph-cli in the catalogue the
// build makes of the same translation file, so that both say the same thing in the same words.
// A message that no template matches comes back as it is; a template with no translation is
// filled in as it is written. A part holding "%1" is taken as it is (the filling is one pass).

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace softhyph {

// The templates of the messages the core throws or notes, in the order they are tried; the last
// one, "%1: %2", matches any message with a colon (a file named before what went wrong with it).
std::span<const char* const> CoreMessageTemplates();

// The translation of one template; the template itself where there is none.
using TemplateTranslation = std::function<std::string(const char* source)>;

// `message` translated through the first of `templates` that it matches whole.
std::string TranslatedMessage(std::string_view message, std::span<const char* const> templates,
                              const TemplateTranslation& translation);

}  // namespace softhyph
