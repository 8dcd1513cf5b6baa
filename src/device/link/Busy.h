// One long command at a time. LOAD, DUMP, UPDATE and firmware OPEN take the
// guard for their whole run (settle wait and boxes included), and so should
// NEW, OPEN and SAVE of the data file: a press while another command runs
// does nothing.
#pragma once

namespace kzp {

enum class BusyKind { None, Load, Dump, Update, FirmwareOpen, DataFile };

class TransferBusy {
 public:
  static bool Active() { return kind_ != BusyKind::None; }
  static BusyKind Kind() { return kind_; }
  // True while a command that uses the device or stops the poll runs.
  static bool LinkActive() {
    return kind_ == BusyKind::Load || kind_ == BusyKind::Dump || kind_ == BusyKind::Update ||
           kind_ == BusyKind::FirmwareOpen;
  }

  // Takes the guard when it is free; Acquired() tells whether it did.
  class Scope {
   public:
    explicit Scope(BusyKind kind) : acquired_(kind_ == BusyKind::None && kind != BusyKind::None) {
      if (acquired_) kind_ = kind;
    }
    ~Scope() {
      if (acquired_) kind_ = BusyKind::None;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    bool Acquired() const { return acquired_; }

   private:
    bool acquired_;
  };

 private:
  static inline BusyKind kind_ = BusyKind::None;
};

}  // namespace kzp
