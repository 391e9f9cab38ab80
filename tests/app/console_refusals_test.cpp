// The console refuses nonsense: numbers that are not finite or do not fit, an `until` without
// its count, with two, or with a value that can never compare, a number followed by other words,
// and words after a command that takes none. Every float it prints it takes back.
// Each refusal is an error line and changes nothing: no frame runs, no pointer event is queued,
// nothing is stored, nothing ends.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "app/console.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/registries.h"
#include "platform/settings_store.h"
#include "support/engine_fixture.h"

namespace {

app::Options headless(const std::filesystem::path& dir) {
  app::Options o;
  o.headless = true;
  o.dataDir = dir;
  return o;
}

TEST(ConsoleRefusals, NonsenseIsAnErrorAndChangesNothing) {
  enginetest::TempFolder folder;
  app::Console console(headless(folder.path()));
  console.app().engine().scenes().makeFirst("DemoScene");
  ASSERT_EQ(console.execute("frames 2").value_or(""), "ok frame=2");
  ASSERT_EQ(console.execute("store float Kept 0.5").value_or(""), "ok");
  ASSERT_EQ(console.execute("store save").value_or(""), "ok");
  platform::Engine& e = console.app().engine();
  const platform::Vec2 pointer = e.input().queuedPosition();

  const char* const refused[] = {
      "tap nan nan",
      "tap inf -inf",
      "tap 1e300 1e300",
      "tap 5 1e39",
      "down nan 0",
      "move 0 -inf",
      "store float K nan",
      "store float K inf",
      "store float K -inf",
      "store float K 1e39",
      "store float K 1e400",
      "until frame == 5 max",
      "until frame == 5 max x",
      "until frame == 5 max -1",
      "until frame == nan",
      "until frame == inf max 3",
      "until frame ==",
      "until frame > 5 junk",
      "until frame > 5 max 3 max 4",
      "until frame > 5 max 3 junk",
      "until frame > max 3",
      "expect frame == nan",
      "expect frame == 2 junk",
      "store float K 3.4028236e38",  // half a step above the largest float: rounds to infinity
      "quit now",
      "relaunch please",
      "events all",
      "store save now",
      "store delete Kept too",
  };
  for (const char* command : refused) {
    SCOPED_TRACE(command);
    const std::string answer = console.execute(command).value_or("<no answer>");
    EXPECT_EQ(answer.rfind("error: ", 0), 0u) << answer;
    EXPECT_EQ(console.execute("get frame").value_or(""), "ok 2");
    EXPECT_EQ(e.input().queuedPosition().x, pointer.x);
    EXPECT_EQ(e.input().queuedPosition().y, pointer.y);
    EXPECT_FALSE(e.store().hasKey("K"));
    EXPECT_EQ(e.store().getFloat("Kept", 0), 0.5f);
    EXPECT_EQ(e.store().pendingCount(), 0u);
    EXPECT_FALSE(console.quitRequested());
  }
  // The neighbours that are fine still work: text after text, and every float as printed.
  EXPECT_EQ(console.execute("expect scene.name != Demo Scene").value_or(""), "ok DemoScene");
  const char* const floats[] = {"3.4e38",         "3.40282347e+38", "-3.40282347e38",
                                "1.17549435e-38", "1e-45",          "-0"};
  for (const char* value : floats) {
    SCOPED_TRACE(value);
    ASSERT_EQ(console.execute(std::string("store float K ") + value).value_or(""), "ok");
    const std::string printed = console.execute("get store.float.K").value_or("");
    ASSERT_EQ(printed.rfind("ok ", 0), 0u) << printed;
    const float once = e.store().getFloat("K", 0);
    ASSERT_EQ(console.execute("store float K " + printed.substr(3)).value_or(""), "ok") << printed;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(e.store().getFloat("K", 0)), std::bit_cast<std::uint32_t>(once));
  }
  EXPECT_EQ(console.execute("until frame == 4 max 5").value_or(""), "ok frame=4");
  EXPECT_EQ(console.execute("tap -5 +7.5").value_or("").rfind("ok at=-5,7.5", 0), 0u);
  EXPECT_EQ(console.execute("quit").value_or(""), "ok");
  EXPECT_TRUE(console.quitRequested());
}

}  // namespace
