// Fonts the pages ask for by name. Sizes are in pixels, the layout's own
// unit: every box of the pages is measured for text of that many pixels.
#pragma once

#include <QFont>

namespace Fonts {

// "Consolas" at the given size; a monospace fallback is used where the
// face is missing (it is not on Debian).
QFont Consolas(int size, bool bold = false);

// The system font at the given size.
QFont System(int size, bool bold = false, bool italic = false);

}  // namespace Fonts
