// One editor at a time on a controller. Answers carry no request number and
// hidraw gives every open handle a copy of every report, so two programs
// talking to one controller at once take each other's answers, and a request
// of one lands between the other's record command and its data. Every
// exchange therefore holds an advisory lock on a file named after the
// controller's path, in the folder the system keeps for device locks, which
// every user may lock without any access to the device node. The system lets
// go of the lock when the process ends, however it ends.
#pragma once

#include <string>

namespace kzp {

inline constexpr const char* SystemLockFolder = "/run/lock";

// The folder the lock files are made in (tests give their own); "" restores
// the system's.
void SetDeviceLockFolder(std::string folder);
// The lock file of the controller enumerated under `devicePath`.
std::string DeviceLockFile(const std::string& devicePath);

class DeviceLock {
 public:
  enum class State {
    Unavailable,  // no lock can be made here: the editor works without one
    Held,         // this editor holds the controller
    Busy,         // another program holds it
  };

  DeviceLock() = default;
  DeviceLock(DeviceLock&& other) noexcept;
  DeviceLock& operator=(DeviceLock&& other) noexcept;
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
  ~DeviceLock();

  // Takes the lock of the controller at `devicePath` if nobody holds it; it
  // never waits. Where no lock file can be made, says so once on standard
  // error and gives Unavailable.
  static DeviceLock Try(const std::string& devicePath);

  State state() const { return state_; }
  // Another program holds the controller: nothing may be sent to it.
  bool Busy() const { return state_ == State::Busy; }

 private:
  void Release();

  int fd_ = -1;
  State state_ = State::Unavailable;
};

}  // namespace kzp
