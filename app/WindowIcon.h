#pragma once

// The program's icon, drawn as resources/softhyph.svg draws it (a page of justified lines, one of
// them ending in a red hyphen), at the sizes a desktop asks a window for: 16, 24, 32, 48, 64 and
// 128 pixels. Drawn here, since reading the SVG would need Qt's SVG module at run time.
//
//   window.setWindowIcon(SofthyphIcon());

#include <QIcon>

QIcon SofthyphIcon();
