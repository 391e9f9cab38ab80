#include "app/quit_signals.h"

#include <pthread.h>
#include <unistd.h>

namespace app {

namespace {
// The destructor's wake-up call to the waiting thread; never a signal from outside that counts.
constexpr int kWake = SIGUSR2;
}  // namespace

QuitSignals::QuitSignals(std::chrono::milliseconds grace, std::function<void()> onSignal)
    : grace_(grace), onSignal_(std::move(onSignal)) {
  sigemptyset(&set_);
  for (int s : {SIGTERM, SIGINT, SIGHUP, kWake}) sigaddset(&set_, s);
  pthread_sigmask(SIG_BLOCK, &set_, &previous_);
  waiter_ = std::thread([this] { wait(); });
}

QuitSignals::~QuitSignals() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  pthread_kill(waiter_.native_handle(), kWake);
  waiter_.join();
  // A wake-up call not yet taken would end the process once unblocked.
  sigset_t wake;
  sigemptyset(&wake);
  sigaddset(&wake, kWake);
  timespec none{0, 0};
  while (sigtimedwait(&wake, nullptr, &none) == kWake) {
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void QuitSignals::setLastWords(std::function<void()> write) {
  std::lock_guard<std::mutex> lock(mutex_);
  lastWords_ = std::move(write);
}

bool QuitSignals::beginWritingState() {
  int expected = Running;
  return state_.compare_exchange_strong(expected, MainWriting);
}

void QuitSignals::stateWritten() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    state_ = MainWrote;
  }
  changed_.notify_all();
}

void QuitSignals::wait() {
  int sig = 0;
  for (;;) {
    if (sigwait(&set_, &sig) != 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    if (ending_) return;
    if (sig != kWake) break;
  }
  signalled_ = true;
  if (onSignal_) onSignal_();
  std::unique_lock<std::mutex> lock(mutex_);
  const auto deadline = std::chrono::steady_clock::now() + grace_;
  if (changed_.wait_until(lock, deadline, [this] { return ending_; })) return;
  // The loop has not finished in time. The state is written once: by the main thread if it has
  // begun (its write is short, and waited for), else here.
  int expected = Running;
  if (state_.compare_exchange_strong(expected, LastWords)) {
    if (lastWords_) lastWords_();
  } else {
    changed_.wait(lock, [this] { return ending_ || state_ == MainWrote; });
    if (ending_) return;
  }
  _exit(0);
}

}  // namespace app
