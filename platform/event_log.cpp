/*
 * Events gather in one vector as JSON objects until `drain` moves them out; a debug line goes in
 * the same way and is echoed afterwards.
 */
#include "platform/event_log.h"

#include <cstdio>

namespace platform {

void EventLog::record(const std::string& type, Json fields) {
  if (!keeping) return;
  Json e = Json::object();
  e.set("type", type);
  if (fields.isObject())
    for (const auto& [k, v] : fields.asObject()) e.set(k, v);
  events_.push_back(std::move(e));
  // With 4097 events held, the first 2048 go and 2049 stay.
  if (events_.size() > kMaxKept) events_.erase(events_.begin(), events_.begin() + kMaxKept / 2);
}

void EventLog::log(const std::string& line) {
  Json f = Json::object();
  f.set("text", line);
  record("log", std::move(f));
  if (echo) echo(line);
}

Json EventLog::drain() {
  Json out = Json(Json::Array(std::move(events_)));
  events_.clear();
  return out;
}

}  // namespace platform
