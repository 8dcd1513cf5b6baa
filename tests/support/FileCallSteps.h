// The file-system calls of a test program, and the asks a save makes of the
// system about its own process (capget, pidfd_open, ioctl), as steps a test
// can act between.
// A test program that uses this links the object library
// kzp_file_call_steps, which wraps each of those calls at link time
// (`--wrap`), in the product's libraries and everywhere else in the program.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kzp::test {

// While it lives, every wrapped call is a step: it is recorded, and
// `before(step, call)` runs just before it, with the steps counted from 0
// and the call as Steps() shows it. What `before` calls itself is no step.
class FileCallSteps {
 public:
  using Before = std::function<void(std::size_t step, const std::string& call)>;

  explicit FileCallSteps(Before before = nullptr);
  ~FileCallSteps();
  FileCallSteps(const FileCallSteps&) = delete;
  FileCallSteps& operator=(const FileCallSteps&) = delete;

  // "openat edit.qvd", "openat(w) edit.qvd" (opened for writing), "fsync",
  // ... in the order they came.
  const std::vector<std::string>& Steps() const { return steps_; }

  // Called from `before`: the call about to be made is not made and fails
  // with `error` instead, as where the system or its call filter refuses it.
  static void Refuse(int error);

  // Called by the wrappers: 0, or the errno the call fails with unmade.
  static int Step(const char* call, const char* name);

 private:
  Before before_;
  std::vector<std::string> steps_;
  bool inside_ = false;
  int refused_ = 0;
  FileCallSteps* previous_;
};

}  // namespace kzp::test
