// The real brakkon program as a process of its own, headless: its commands come from a script
// file or, without one, line by line from the test; its answers are read line by line, and its
// standard error goes to a file. Killed (SIGKILL) when it goes out of scope.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace e2e {

class RunningProgram {
 public:
  // An empty script: commands are sent with send(). An empty errors path: standard error is dropped.
  RunningProgram(const std::filesystem::path& data, const std::filesystem::path& script,
                 const std::filesystem::path& errors = {}) {
    int answers[2];
    int commands[2];
    if (::pipe(answers) != 0 || ::pipe(commands) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(answers[1], 1);
      ::dup2(commands[0], 0);
      const int err = errors.empty() ? ::open("/dev/null", O_WRONLY)
                                     : ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, 2);
      ::close(answers[0]);
      ::close(commands[1]);
      if (script.empty()) {
        ::execl(BRAKKON_EXE, BRAKKON_EXE, "--headless", "--data-dir", data.c_str(),
                static_cast<char*>(nullptr));
      } else {
        ::execl(BRAKKON_EXE, BRAKKON_EXE, "--headless", "--data-dir", data.c_str(), "--script",
                script.c_str(), static_cast<char*>(nullptr));
      }
      ::_exit(127);
    }
    ::close(answers[1]);
    ::close(commands[0]);
    out_ = ::fdopen(answers[0], "r");
    in_ = ::fdopen(commands[1], "w");
  }
  ~RunningProgram() {
    kill();
    if (out_) std::fclose(out_);
    if (in_) std::fclose(in_);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Sends one command and returns its answer.
  std::string ask(const std::string& command) {
    if (!in_) return {};
    std::fputs((command + "\n").c_str(), in_);
    std::fflush(in_);
    return answer();
  }
  // The next answer, or empty at the end of the output.
  std::string answer() {
    char line[256];
    if (!out_ || !std::fgets(line, sizeof line, out_)) return {};
    std::string s = line;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  // Waits for the program to end by itself; its exit code, or -1.
  int wait() {
    if (in_) std::fclose(std::exchange(in_, nullptr));
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
};

}  // namespace e2e
