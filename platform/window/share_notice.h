// The window's word on a share: a strip at the top of the screen for a few seconds saying
// where the picture was saved, or that it was not; it goes with the screen it was given on.
// It takes no pointer events.
#pragma once

#include <string>

#include "platform/services.h"

namespace platform {

class UiPen;

class ShareNotice {
 public:
  static constexpr double kLength = 5;

  // `japanese` picks the language of the words; a saved picture's place is told by its
  // folder's name and the name of the folder that holds it.
  void show(const ShareOutcome& outcome, bool japanese);
  // The same strip, telling that a page asked for could not be opened: no program on this
  // desktop takes its address (for an appstream: page, no software centre is installed).
  void showUrlNotOpened(const std::string& url, bool japanese);
  void advance(double dt);
  bool active() const { return left_ > 0; }
  const std::string& headline() const { return headline_; }
  const std::string& detail() const { return detail_; }
  void draw(UiPen& pen, int viewportW, int viewportH) const;

 private:
  std::string headline_, detail_;
  bool ok_ = false;
  double left_ = 0;
};

}  // namespace platform
