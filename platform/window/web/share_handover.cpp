// The web page's share: the picture the game saved in the page's files, and the text saved
// beside it, go to the browser: its share sheet where it has one, else a downloaded file.
#include "platform/window/share_handover.h"

#include <emscripten.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace platform {

namespace {

// 1: handed to the share sheet, 2: downloaded, 0: neither (web/page.js does the work).
EM_JS(int, handToBrowser, (const unsigned char* data, int size, const char* name, const char* text), {
  return Module.brakkonShare(HEAPU8.slice(data, data + size), UTF8ToString(name), UTF8ToString(text));
});

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

ShareOutcome handOverShare(const ShareOutcome& saved) {
  if (!saved.ok) return saved;
  ShareOutcome out = saved;
  const std::string png = fileText(saved.savedAs);
  std::filesystem::path textFile = saved.savedAs;
  textFile.replace_extension(".txt");
  const std::string text = fileText(textFile);
  const int way =
      handToBrowser(reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size()),
                    saved.savedAs.filename().string().c_str(), text.c_str());
  if (way == 1) {
    out.way = ShareOutcome::Way::Shared;
  } else if (way == 2) {
    out.way = ShareOutcome::Way::Downloaded;
  } else {
    out.ok = false;
    out.error = "the browser took neither the share nor the download";
  }
  return out;
}

}  // namespace platform
