/*
 * Keeps one installed port pointer, and every lookup falls back to the hidapi port while none is
 * installed.
 */
#include "device/link/HidPort.h"

namespace kzp {

namespace {
HidPort* installed = nullptr;
}

HidPort& ActiveHidPort() { return installed ? *installed : HidApiPort(); }

void SetHidPort(HidPort* port) { installed = port; }

}  // namespace kzp
