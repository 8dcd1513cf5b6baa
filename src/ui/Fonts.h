// Fonts the pages ask for by name. Sizes are in pixels, the layout's own
// unit: every box of the pages is measured for text of that many pixels.
#pragma once

#include <QFont>
#include <QString>

namespace Fonts {

// "Consolas" at the given size; a monospace fallback is used where the
// face is missing (it is not on Debian), stretched to Consolas' advance of
// 0.55 em so that texts keep the widths the boxes were measured for.
QFont Consolas(int size, bool bold = false);

// The system face: "Liberation Sans", whose widths match the ones the
// caption boxes were measured for; the desktop's default face where it is
// not installed (captions are then fitted to their boxes, see Kit::FitWidth).
QString SystemFamily();
bool HasSystemFace();

// The system face at the given size.
QFont System(int size, bool bold = false, bool italic = false);

}  // namespace Fonts
