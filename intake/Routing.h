#pragma once

// Which way a named file comes in: converted by the office program, or read directly.
//
// A name's extension runs from its last dot to the end, when no "/" comes after that dot;
// otherwise the name has none. Names are bytes in the system's encoding (UTF-8); the dot and
// the slash never occur inside a multi-byte character.
//
//   archive.tar.doc -> ".doc"     /home/my.docs/readme -> ""     notes. -> "."     README -> ""
//
// The office route takes ".doc", ".rtf", ".docx" and ".odt". A name chosen or typed in the file
// chooser must carry one of them exactly as written; a dropped name (and a name given to the
// command-line tool) in any case:
//
//   chooser  REPORT.DOC -> text     report.doc -> office
//   drop     REPORT.DOC -> office   Notes.Rtf  -> office
//
// The command-line tool converts ".doc", ".docx" and ".odt" in any case; it reads RTF itself,
// recognised by its content whatever the name.

#include <string_view>

namespace softhyph {

std::string_view ExtensionOf(std::string_view name);

enum class Route { Office, Text };

Route ChooserRoute(std::string_view name);
Route DropRoute(std::string_view name);
Route CommandLineRoute(std::string_view name);

}  // namespace softhyph
