// Runs the real brakkon program headless on a script and collects its answers, one per command.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace e2e {

// Runs frames from a launch, through the loading scene, until the game scene's controller has
// run its start-up; answers one line, as a `frames` command would.
inline const std::string kUntilGameStarted = "until GameManeger.GameScript.finalStageNum == 300 max 300";

struct Run {
  std::vector<std::string> answers;
  int exitCode = -1;
  std::map<std::string, std::size_t> names;  // a journey's named commands by position
  // The answer of command i (every command answers one line).
  const std::string& at(std::size_t i) const {
    static const std::string none = "<no answer>";
    return i < answers.size() ? answers[i] : none;
  }
  // The value after "ok " of answer i.
  std::string value(std::size_t i) const {
    const std::string& a = at(i);
    return a.rfind("ok ", 0) == 0 ? a.substr(3) : a;
  }
  // The value of the journey's command named `name`.
  std::string operator[](const std::string& name) const {
    auto it = names.find(name);
    return it == names.end() ? "<no command named " + name + ">" : value(it->second);
  }
  // Every answer, one a line, for a failure message.
  std::string all() const {
    std::string text;
    for (const auto& a : answers) text += a + "\n";
    return text;
  }
};

// A whole journey through the game: commands in order, those whose answers are checked named.
class Journey {
 public:
  Journey& then(std::initializer_list<std::string> commands) {
    for (const auto& c : commands) commands_.push_back(c);
    return *this;
  }
  Journey& then(const std::vector<std::string>& commands) {
    commands_.insert(commands_.end(), commands.begin(), commands.end());
    return *this;
  }
  // A command whose answer is read as `name`; a name is given once.
  Journey& read(const std::string& name, const std::string& command) {
    if (!names_.emplace(name, commands_.size()).second) throw std::logic_error("two commands named " + name);
    commands_.push_back(command);
    return *this;
  }
  const std::vector<std::string>& commands() const { return commands_; }
  const std::map<std::string, std::size_t>& names() const { return names_; }

 private:
  std::vector<std::string> commands_;
  std::map<std::string, std::size_t> names_;
};

class Console {
 public:
  explicit Console(const std::string& name) : temp_("e2e-" + name) {}

  // Runs the commands, one a line; extra options go before --script.
  Run run(const std::vector<std::string>& commands, const std::string& options = "") {
    auto script = folder_ / "script.txt";
    {
      std::ofstream out(script);
      for (auto& c : commands) out << c << "\n";
    }
    std::string cmd = std::string(BRAKKON_EXE) + " --headless --data-dir '" + (folder_ / "data").string() +
                      "' " + options + " --script '" + script.string() + "' 2>/dev/null";
    Run r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[1 << 16];
    std::string line;
    while (std::fgets(buf, sizeof buf, p)) {
      line += buf;
      if (!line.empty() && line.back() == '\n') {
        line.pop_back();
        r.answers.push_back(line);
        line.clear();
      }
    }
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  // Plays a journey; its answers are read by the names it gave.
  Run play(const Journey& j, const std::string& options = "") {
    Run r = run(j.commands(), options);
    r.names = j.names();
    return r;
  }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  support::TempFolder temp_;
  std::filesystem::path folder_ = temp_.path();
};

}  // namespace e2e
