// What the engine did that a test or a bug report wants to see: sounds, vibrations, URLs,
// shares, captures, advert calls, scene loads and debug log lines. The console's `events`
// command drains it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace platform {

class EventLog {
 public:
  // Records one event; `fields` is a JSON object that gets a "type" member first.
  void record(const std::string& type, Json fields = Json::object());
  // A debug log line: recorded as an event and passed to the echo (stderr by default).
  void log(const std::string& line);

  // Returns everything recorded since the last drain, as a JSON array, and forgets it.
  Json drain();
  const std::vector<Json>& pending() const { return events_; }

  // Where log lines are echoed; empty silences them.
  std::function<void(const std::string&)> echo;

 private:
  std::vector<Json> events_;
};

}  // namespace platform
