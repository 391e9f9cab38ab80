// The console refuses nonsense: numbers that are not finite or do not fit, an `until` without
// its count or with a value that can never compare, and words after a command that takes none.
// Each refusal is an error line and changes nothing: no frame runs, no pointer event is queued,
// nothing is stored, nothing ends.
#include <gtest/gtest.h>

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
      "expect frame == nan",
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
  // The neighbours that are fine still work.
  EXPECT_EQ(console.execute("store float K 3.4e38").value_or(""), "ok");
  EXPECT_EQ(console.execute("until frame == 4 max 5").value_or(""), "ok frame=4");
  EXPECT_EQ(console.execute("tap -5 +7.5").value_or("").rfind("ok at=-5,7.5", 0), 0u);
  EXPECT_EQ(console.execute("quit").value_or(""), "ok");
  EXPECT_TRUE(console.quitRequested());
}

}  // namespace
