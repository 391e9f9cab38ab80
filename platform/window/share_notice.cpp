/*
 * Words a short-lived strip about a share or a page that would not open, and draws it. Both show
 * methods fill the same headline, detail and success flag and restart the same countdown, so a
 * newer message replaces the one on screen. advance runs the countdown down, and draw paints
 * nothing once it reaches zero.
 */
#include "platform/window/share_notice.h"

#include <algorithm>
#include <filesystem>

#include "platform/ui.h"
#include "platform/window/ui_pen.h"

namespace platform {

namespace {

// Turns a box given by its centre, in canvas units from the middle of the screen with y up, into
// pixels from its lower left corner. At 1920 x 1080 and a scale of 0.5, the strip (0, 850, 1040,
// 210) becomes x 700, y 912.5, 520 wide and 105 high.
Rect placed(int w, int h, float cx, float cy, float rw, float rh) {
  float s = Canvas::scaleFor(w, h);
  return {w * 0.5f + (cx - rw * 0.5f) * s, h * 0.5f + (cy - rh * 0.5f) * s, rw * s, rh * s};
}

// The folder the picture went to, as a person finds it: its name and the name of the folder it
// sits in ("Brakkon" in "Pictures"), not a path.
std::string whereSaved(const std::filesystem::path& picture, bool japanese) {
  // "Pictures/Brakkon/a.png" gives the name "Brakkon" and the outer name "Pictures".
  // "Brakkon/a.png" leaves the outer name empty, and a bare "a.png" leaves both empty, so each
  // case has its own wording below.
  const std::filesystem::path folder = picture.parent_path();
  const std::string name = folder.filename().string();
  const std::string outer = folder.parent_path().filename().string();
  if (japanese) {
    if (name.empty()) return "保存先のフォルダ";
    return outer.empty() ? "「" + name + "」フォルダの中" : "「" + outer + "」の「" + name + "」フォルダの中";
  }
  if (name.empty()) return "in its folder";
  return outer.empty() ? "in the folder \"" + name + "\""
                       : "in \"" + name + "\", in your \"" + outer + "\" folder";
}

}  // namespace

// The way is looked at only when the share succeeded; a success that is neither shared nor
// downloaded is told as saved in a folder.
void ShareNotice::show(const ShareOutcome& o, bool japanese) {
  ok_ = o.ok;
  if (o.ok && o.way == ShareOutcome::Way::Shared) {
    headline_ = japanese ? "画像を共有します" : "Sharing the picture";
    detail_ = japanese ? "共有先を選んでください" : "with its text, where you choose";
  } else if (o.ok && o.way == ShareOutcome::Way::Downloaded) {
    headline_ = japanese ? "画像をダウンロードしました" : "Picture downloaded";
    detail_ = o.savedAs.filename().string();
  } else if (o.ok) {
    headline_ = japanese ? "画像を保存しました" : "Picture saved";
    detail_ = whereSaved(o.savedAs, japanese);
  } else {
    headline_ = japanese ? "画像を保存できませんでした" : "The picture could not be saved";
    // The reason is the system's, in English: the log keeps it for a Japanese reader.
    detail_ = japanese ? "理由はログに記録しました" : o.error;
  }
  // Restarts the full time even if an earlier message was still showing.
  left_ = kLength;
}

void ShareNotice::showUrlNotOpened(const std::string& url, bool japanese) {
  ok_ = false;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix test
  // that does not scan the rest of the address.
  const bool store = url.rfind("appstream:", 0) == 0;
  if (store) {
    headline_ = japanese ? "ソフトウェアセンターがありません" : "No software centre to open";
    detail_ = japanese ? "GNOME ソフトウェアか KDE Discover を入れるとレビューできます"
                       : "Install GNOME Software or KDE Discover to rate the game";
  } else {
    headline_ = japanese ? "ページを開けませんでした" : "The page could not be opened";
    detail_ = japanese ? "このデスクトップには開くプログラムがありません: " + url
                       : "No program on this desktop opens " + url;
  }
  left_ = kLength;
}

// Stops at exactly zero, which active() reads as finished, so a long frame cannot leave a negative
// remainder.
void ShareNotice::advance(double dt) { left_ = std::max(0.0, left_ - dt); }

void ShareNotice::draw(UiPen& pen, int w, int h) const {
  if (!active()) return;
  const float s = Canvas::scaleFor(w, h);
  // Green for success, red for failure.
  const Color back = ok_ ? Color{0.06f, 0.2f, 0.12f, 0.92f} : Color{0.3f, 0.06f, 0.08f, 0.92f};
  pen.rect(placed(w, h, 0, 850, 1040, 210), back);
  // The font size takes the same scale as the boxes, so the words keep their proportion to the
  // strip at any window size.
  pen.text(headline_, placed(w, h, 0, 895, 1000, 80), 54 * s, TextAlign::Center, {1, 1, 1, 1}, true);
  pen.text(detail_, placed(w, h, 0, 805, 1000, 100), 40 * s, TextAlign::Center, {0.9f, 0.92f, 0.95f, 1});
}

}  // namespace platform
