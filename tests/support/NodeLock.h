// The controller's lock taken as another editor takes it, for tests.
#pragma once

#include <string>

#include "device/link/DeviceLock.h"

namespace kzp::sim {

// The lock of the node at `path`, opened and taken if nobody holds it.
inline DeviceLock LockNode(const std::string& path) {
  DeviceLock lock = DeviceLock::Open(path);
  lock.Take();
  return lock;
}

}  // namespace kzp::sim
