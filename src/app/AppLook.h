// The application-wide look: the Fusion style with a dark palette, standing
// in for the system's dark mode so the toolkit's own parts (popup lists,
// scroll bars, message boxes, file dialogs) match the black pages.
#pragma once

class QApplication;

void ApplyAppLook(QApplication& app);
