#pragma once
// One game per save: two games writing one store would each overwrite the other's progress.

#include <string>

namespace crashgame::app {

/// An exclusive lock on DATA/crashgame.lock, held while the object lives (the system releases it
/// when the process ends, however it ends).
class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  /// Takes the lock of `dataDir`. False when another process holds it. A folder where no lock file
  /// can be made (a read-only save folder) is not locked: nothing can be written there anyway.
  bool Acquire(const std::string& dataDir);

 private:
  int fd_ = -1;
};

}  // namespace crashgame::app
