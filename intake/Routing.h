#pragma once

// Which way a named file comes in: converted by the office program, or read directly.
//
// A name's extension is ExtensionOf's (formats/DocumentFormats.h).
//
// The office route takes ".doc", ".rtf", ".docx" and ".odt". A name chosen or typed in the file
// chooser must carry one of them exactly as written; a dropped name (and a name given to the
// command-line tool) in any case:
//
//   chooser  REPORT.DOC -> text     report.doc -> office
//   drop     REPORT.DOC -> office   Notes.Rtf  -> office
//
// The command-line tool converts ".doc", ".docx" and ".odt" in any case (OfficeFormatOf); it
// reads RTF itself, recognised by its content whatever the name. Its own route, which weighs the
// content against the name, is cli/Route.h's; TakeInFile takes this one.

#include <string_view>

#include "formats/DocumentFormats.h"

namespace softhyph {

enum class Route { Office, Text };

Route ChooserRoute(std::string_view name);
Route DropRoute(std::string_view name);
Route CommandLineRoute(std::string_view name);

}  // namespace softhyph
