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
  // Whether events are kept for a console to read. Off where nothing will ever ask (a person
  // playing in the window): log lines are then only echoed.
  bool keeping = true;
  // The most events kept between two drains: past it the oldest half goes, so that a console that
  // never asks (a long script, a pointer storm) holds memory flat. An event takes some 500 bytes
  // of heap, so the log holds 2 MB at most; a whole game makes about a hundred events, a storm
  // about one every ten frames, so a storm's log is full after some 40,000 frames.
  static constexpr std::size_t kMaxKept = 4096;

 private:
  std::vector<Json> events_;
};

}  // namespace platform
