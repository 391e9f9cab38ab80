// A termination signal (SIGTERM, SIGINT, SIGHUP) ends the window within a fraction of a second,
// with the window's state written, even when the frame that is running takes long (a track
// composed, a scene built). The signals are taken by a thread of their own: it asks the frame
// loop to stop and gives it a short grace; should the loop not have finished by then, it writes
// the state itself, from the copy the loop keeps, and ends the process. Saved progress is not
// at risk: the store is durable at every save, whatever moment the process ends.
#pragma once

#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace app {

class QuitSignals {
 public:
  // Blocks the signals in this thread and in every thread started from here on, so make it
  // before any other thread exists. `onSignal` runs on the signal thread: it must only ask
  // (set a flag), never act on the main thread's objects.
  QuitSignals(std::chrono::milliseconds grace, std::function<void()> onSignal);
  // Without a signal, returns at once; after one, the main thread's own end is waited for no
  // longer than the grace. The signals are unblocked again.
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // What the signal thread writes when the loop has not written the state in time.
  void setLastWords(std::function<void()> write);
  // The main thread writes the state itself: answers false when the signal thread has taken
  // that on already (then the main thread writes nothing). Call stateWritten() after writing.
  bool beginWritingState();
  void stateWritten();
  bool signalled() const { return signalled_; }

 private:
  enum State { Running, MainWriting, MainWrote, LastWords };
  std::chrono::milliseconds grace_;
  std::function<void()> onSignal_;
  std::function<void()> lastWords_;
  std::atomic<int> state_{Running};
  std::atomic<bool> signalled_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ending_ = false;  // the destructor runs
  sigset_t set_{}, previous_{};
  std::thread waiter_;

  void wait();
};

}  // namespace app
