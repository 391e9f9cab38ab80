// The automation console: every command against the demo scene through the C++ interface, and
// the line protocol and exit codes of the real program.
#include "app/console.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/behaviour.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/registries.h"
#include "platform/services.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace {

using enginetest::TempFolder;

// ---- A strict JSON reader, to check that `dump` and `events` print valid JSON ----

struct JsonValue {
  // Null is the starting kind, so the reader's null branch has nothing to set. For the other kinds
  // only the field that matches kind carries a value.
  enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  // std::vector accepts the still incomplete JsonValue as its element type, which lets a value
  // hold further values directly, without pointers.
  std::vector<JsonValue> items;
  std::vector<std::pair<std::string, JsonValue>> members;

  // Searches in document order, so the first of two equal keys wins. A missing key answers
  // nullptr, and so does a value that is no object, because its members are empty. The pointer
  // leads into this value and lasts only as long as it does.
  const JsonValue* get(const std::string& key) const {
    for (auto& [k, v] : members)
      if (k == key) return &v;
    return nullptr;
  }
};

// A recursive-descent reader: value looks at the first character and calls the helper for that
// form, and all of them move the one cursor pos_ forward. A failed helper may leave the cursor in
// mid-text, which is harmless because value passes the failure up and parse then gives up.
class JsonReader {
 public:
  // The value of the whole text; nullopt unless the text is exactly one valid JSON value.
  static std::optional<JsonValue> parse(const std::string& text) {
    JsonReader r(text);
    JsonValue v;
    if (!r.value(v)) return std::nullopt;
    r.space();
    // Blanks may follow the value but nothing else may. For "{} {}" the value ends at position 2,
    // the blank moves the cursor to 3, and 3 is not the length 5, so the text is refused.
    if (r.pos_ != text.size()) return std::nullopt;
    return v;
  }

 private:
  explicit JsonReader(const std::string& t) : t_(t) {}
  // A reference, not a copy: the caller's text must outlive the reader. parse keeps the reader
  // local, so even a temporary such as substr(3) lives long enough.
  const std::string& t_;
  std::size_t pos_ = 0;

  void space() {
    // JSON allows exactly these four characters between tokens; std::isspace would also let a
    // vertical tab or a form feed through.
    while (pos_ < t_.size() && (t_[pos_] == ' ' || t_[pos_] == '\t' || t_[pos_] == '\n' || t_[pos_] == '\r'))
      ++pos_;
  }
  // Skips blanks before the character it looks for, so the callers need not do so around commas,
  // colons and closing brackets. When the character is absent only the blanks are consumed.
  bool eat(char c) {
    space();
    if (pos_ < t_.size() && t_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Leaves the cursor alone on a mismatch, so value can try the next word at the same place. It
  // does not look at what follows the word: in "truex" the x is left for the caller's next eat or
  // for the end check in parse.
  bool word(const char* w) {
    std::string s(w);
    if (t_.compare(pos_, s.size(), s) != 0) return false;
    pos_ += s.size();
    return true;
  }
  // Needs at least one digit; that is what refuses "1." and "1e" in number.
  bool digits() {
    std::size_t start = pos_;
    while (pos_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[pos_]))) ++pos_;
    return pos_ > start;
  }
  bool number(JsonValue& v) {
    std::size_t start = pos_;
    if (pos_ < t_.size() && t_[pos_] == '-') ++pos_;
    // A leading zero stands alone. "01" is therefore read as the number 0, and the 1 left behind
    // makes parse refuse the text.
    if (pos_ < t_.size() && t_[pos_] == '0')
      ++pos_;
    else if (!digits())
      return false;
    // The comma operator steps over the point first and then demands digits, so "[1.]" fails while
    // a number without a point skips the whole check.
    if (pos_ < t_.size() && t_[pos_] == '.' && (++pos_, !digits())) return false;
    if (pos_ < t_.size() && (t_[pos_] == 'e' || t_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < t_.size() && (t_[pos_] == '+' || t_[pos_] == '-')) ++pos_;
      if (!digits()) return false;
    }
    v.kind = JsonValue::Kind::Number;
    // The slice has already passed the grammar above, so std::stod sees none of the extra forms it
    // would accept by itself, such as "nan", "inf" or hexadecimal.
    v.number = std::stod(t_.substr(start, pos_ - start));
    return true;
  }
  // Appends the decoded text to out, which the callers pass in empty. It succeeds only at an
  // unescaped closing quote; running out of text, as in ["a, is a failure.
  bool string(std::string& out) {
    if (!eat('"')) return false;
    while (pos_ < t_.size()) {
      char c = t_[pos_++];
      if (c == '"') return true;
      // Control characters must be escaped in JSON, so a raw tab or newline is refused. The cast
      // matters where char is signed: bytes of 0x80 and above would otherwise be negative and be
      // refused too.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= t_.size()) return false;
      char e = t_[pos_++];
      // Two parallel tables: the place of the escape letter in simple is the place of its
      // character in meaning. For example n is at index 5, and index 5 of meaning is the newline.
      static const std::string simple = "\"\\/bfnrt", meaning = "\"\\/\b\f\n\r\t";
      if (auto i = simple.find(e); i != std::string::npos) {
        out += meaning[i];
      } else if (e == 'u' && pos_ + 4 <= t_.size()) {
        unsigned code = std::stoul(t_.substr(pos_, 4), nullptr, 16);
        pos_ += 4;
        out += code < 0x80 ? static_cast<char>(code) : '?';
      } else {
        return false;
      }
    }
    return false;
  }
  // Calls itself for members and items, so nesting needs no stack of its own. v must come in
  // fresh, because the null branch leaves it as it is and the others add to it.
  bool value(JsonValue& v) {
    space();
    if (pos_ >= t_.size()) return false;
    char c = t_[pos_];
    if (c == '{') {
      ++pos_;
      v.kind = JsonValue::Kind::Object;
      // The empty object is settled before the loop, because the loop demands a member on each
      // pass. That same demand refuses a trailing comma: after the comma in {"a":1,} a key is
      // needed and a brace is found.
      if (eat('}')) return true;
      do {
        std::string key;
        JsonValue member;
        space();
        if (!string(key) || !eat(':') || !value(member)) return false;
        v.members.emplace_back(std::move(key), std::move(member));
      } while (eat(','));
      return eat('}');
    }
    if (c == '[') {
      ++pos_;
      v.kind = JsonValue::Kind::Array;
      if (eat(']')) return true;
      do {
        JsonValue item;
        if (!value(item)) return false;
        v.items.push_back(std::move(item));
      } while (eat(','));
      return eat(']');
    }
    if (c == '"') {
      v.kind = JsonValue::Kind::String;
      return string(v.string);
    }
    if (word("true") || word("false")) {
      v.kind = JsonValue::Kind::Bool;
      // Both words end in e, so the letter before it decides: "true" ends in ue and "false" in se.
      // Reading backwards is possible because word has just moved the cursor past at least four
      // characters.
      v.boolean = t_[pos_ - 1] == 'e' && t_[pos_ - 2] == 'u';
      return true;
    }
    if (word("null")) return true;
    // Whatever is left has to be a number. A bare nan ends up here and fails, since it begins with
    // neither a minus sign nor a digit.
    return number(v);
  }
};

// The dump and event tests rest on this reader, so its strictness is tested first. The bad texts
// each break a different rule: an unclosed object, a trailing comma, a bare nan, a leading zero,
// an unclosed string, a second value, a point without digits and a raw tab.
TEST(JsonReaderCheck, TellsValidFromInvalid) {
  for (const char* good : {R"({"a":[1,-2.5e3,true,null,"x\"y"]})", "[]", "0", R"("\u0041")"})
    EXPECT_TRUE(JsonReader::parse(good)) << good;
  for (const char* bad : {"{", R"({"a":1,})", "[nan]", "01", R"(["a)", "{} {}", "[1.]", "\"\t\""})
    EXPECT_FALSE(JsonReader::parse(bad)) << bad;
}

// ---- The console through its C++ interface, on the demo scene ----

// A behaviour with a list field, for the OBJECT.Component.field[i] form.
class Tally : public platform::Behaviour {
 public:
  BRAKKON_COMPONENT(Tally)
  std::vector<int> scores{3, 5, 8};
  void inspect(platform::Fields& f) const override { f.add("scores", scores); }
};

// The data folder comes from the caller, who passes a temporary one, so stored progress does not
// carry over between tests.
app::Options demoOptions(const std::filesystem::path& dir) {
  app::Options o;
  o.headless = true;
  o.dataDir = dir;
  return o;
}

// A command and the answer it must get.
struct Exchange {
  const char* command;
  const char* answer;
};

class ConsoleTest : public ::testing::Test {
 protected:
  // Must stay declared before console. Members are built in this order and destroyed in reverse,
  // so the folder exists when the console receives its path and outlives it.
  TempFolder folder;
  app::Console console{demoOptions(folder.path())};

  // The demo scene is the console's first scene whatever else the game registers.
  void SetUp() override { console.app().engine().scenes().makeFirst("DemoScene"); }

  // Turns a missing answer into a visible text, so a command that should have answered fails its
  // comparison with a readable message. Tests of lines that must stay silent call execute directly
  // instead.
  std::string run(const std::string& line) {
    auto answer = console.execute(line);
    return answer ? *answer : "<no answer>";
  }
  // Runs the commands in order, checking each answer.
  void expectAnswers(const std::vector<Exchange>& exchanges) {
    // EXPECT and not ASSERT: a wrong answer does not stop the list. The commands share one
    // console, so an early mismatch can cause later ones, and the first reported is the one to
    // look at.
    for (const Exchange& e : exchanges) EXPECT_EQ(run(e.command), e.answer) << e.command;
  }
  // Looked up on each call and not stored, so a test that relaunches reads whatever engine the
  // application has afterwards.
  platform::Engine& engine() { return console.app().engine(); }
  // Dereferences without a check. The tests that use it run a frame first.
  platform::Scene& scene() { return *engine().scene(); }
};

TEST_F(ConsoleTest, FramesRunsFramesAndAnswersTheFrameCount) {
  expectAnswers({
      {"frames 3", "ok frame=3"},
      {"frames 0", "ok frame=3"},
      {"frames -1", "error: frames takes a count"},
      {"frames two", "error: frames takes a count"},
      {"frames", "error: frames takes a count"},
      {"get scene.name", "ok DemoScene"},
  });
  // The last command succeeded, yet the flag is still set: one failed command is remembered for
  // the rest of the run.
  EXPECT_TRUE(console.anyFailed());
}

TEST_F(ConsoleTest, UntilRunsFramesUntilTheConditionHolds) {
  // The lamp's routine starts on frame 1 and waits half a second: 30 frames.
  expectAnswers({
      {"until Demo.DemoCounter.lampToggles == 1 max 10",
       "error: Demo.DemoCounter.lampToggles == 1 did not hold within 10 frames (last 0)"},
      {"get frame", "ok 10"},
      {"until Demo.DemoCounter.lampToggles == 1", "ok frame=31"},
      {"until Lamp.active == true", "ok frame=61"},
      {"until frame >= 70 max 100", "ok frame=70"},
      {"until frame == 1 max 0", "error: frame == 1 did not hold within 0 frames (last ?)"},
      {"until Nobody.active == true max 2",
       "error: Nobody.active == true did not hold within 2 frames (last (no object Nobody))"},
      {"until frame ~ 1", "error: unknown comparison ~"},
      {"until frame == 1 max lots", "error: max takes a count"},
  });
}

// The page's console: the host runs each frame (the browser paces them) and tells the console
// after it; every command answers as it does when the console runs the frames itself, and a
// command that runs frames answers only after the host has run them.
TEST(ConsoleHostFrames, AnswersAsTheConsoleDoesAfterTheFramesTheHostRuns) {
  // Holds one of each kind: commands that need frames, commands that answer at once, and untils
  // that hold, fail or are refused. It is played twice and must read the same both times.
  const std::vector<std::string> script = {
      "frames 3",
      "frames 0",
      "until Demo.DemoCounter.lampToggles == 1 max 10",
      "until Demo.DemoCounter.lampToggles == 1",
      "until frame >= 70 max 100",
      "until frame == 1 max 0",
      "until Nobody.active == true max 2",
      "until frame ~ 1",
      "tap DemoButton",
      "get Demo.DemoCounter.clicks",
      "tap Canvas/DemoButton/Label +0.01 #2",
      "down DemoButton #1",
      "frames 1",
      "up #1",
      "frames 2",
      "get Demo.DemoCounter.clicks",
      "get frame",
  };
  // Each play gets its own folder and console, so the second run cannot see frames, clicks or
  // stored values of the first. framesPerCommand may be null when the counts do not matter.
  auto play = [&](bool hostRuns, std::vector<int>* framesPerCommand) {
    TempFolder folder;
    app::Console console{demoOptions(folder.path())};
    console.app().engine().scenes().makeFirst("DemoScene");
    console.setHostRunsFrames(hostRuns);
    std::vector<std::string> answers;
    for (const std::string& line : script) {
      std::optional<std::string> answer = console.execute(line);
      int frames = 0;
      // Without an answer the console is either waiting for frames or was given a silent line, and
      // waiting tells the two apart. afterFrame has to follow each single frame, since an until
      // must stop on the exact frame where its condition holds.
      while (!answer && console.waiting()) {
        console.app().runFrames(1);
        ++frames;
        answer = console.afterFrame();
      }
      answers.push_back(answer ? *answer : "<no answer>");
      if (framesPerCommand) framesPerCommand->push_back(frames);
    }
    return answers;
  };
  std::vector<int> hostFrames;
  const std::vector<std::string> byConsole = play(false, nullptr);
  const std::vector<std::string> byHost = play(true, &hostFrames);
  // Equality alone would also pass if both ways were wrong alike, so two answers are then compared
  // with fixed text.
  EXPECT_EQ(byHost, byConsole);
  EXPECT_EQ(byConsole[0], "ok frame=3");
  // The failed until before it ran its 10 frames from frame 3 to 13, so this one needs 18 more to
  // reach 31. The next needs 39 to reach 70.
  EXPECT_EQ(byConsole[3], "ok frame=31");
  // Frames the host ran for each command: all of them for `frames` and a failed `until`, up to
  // the condition for one that holds, two for a tap, none for the rest.
  EXPECT_EQ(hostFrames, (std::vector<int>{3, 0, 10, 18, 39, 0, 2, 0, 2, 0, 2, 0, 1, 0, 2, 0, 0}));
}

TEST_F(ConsoleTest, TapPressesAndReleasesOnAnObjectByNameOrPath) {
  // A tap takes two frames, one for the press and one for the release, hence frame 2 and then 4.
  // Label is a child of the button, and a tap on it counts as a click on the button.
  expectAnswers({
      {"tap DemoButton", "ok at=540,360 frame=2"},
      {"get Demo.DemoCounter.clicks", "ok 1"},
      {"get CounterText.text", "ok CLICKS 1"},
      {"get Demo.DemoCounter.crates", "ok 1"},
      {"get DemoCrate(Clone).active", "ok true"},
      {"tap Canvas/DemoButton/Label", "ok at=540,360 frame=4"},
      {"get Demo.DemoCounter.clicks", "ok 2"},
  });
}

TEST_F(ConsoleTest, PointerCommandsTakeScreenPixels) {
  // The tap at 10,10 misses the button, so three taps make two clicks. The half pixel in 300.5
  // also shows that coordinates need not be whole numbers.
  expectAnswers({
      {"tap 540 360", "ok at=540,360 frame=2"},
      {"tap 10 10", "ok at=10,10 frame=4"},
      {"tap 300.5 300", "ok at=300.5,300 frame=6"},  // the button's lower-left corner
      {"get Demo.DemoCounter.clicks", "ok 2"},
  });
}

TEST_F(ConsoleTest, DownMoveAndUpAreSeparateSteps) {
  // These commands only queue an event; the counters change when the next frame delivers it.
  // Several queued steps can share one frame, as the down, move and up before frame 3 do. A lone
  // number is no coordinate pair, so "move 5" looks for an object named 5.
  expectAnswers({
      {"down HoldPad", "ok at=540,710"},
      {"get Demo.DemoCounter.downs", "ok 0"},  // queued for the next frame
      {"frames 1", "ok frame=1"},
      {"get Demo.DemoCounter.downs", "ok 1"},
      {"move 10 10", "ok at=10,10"},
      {"up", "ok at=10,10"},
      {"frames 1", "ok frame=2"},
      {"get Demo.DemoCounter.ups", "ok 1"},  // the release goes to what was pressed
      {"down DemoButton", "ok at=540,360"},
      {"move 540 1800", "ok at=540,1800"},
      {"up", "ok at=540,1800"},
      {"frames 1", "ok frame=3"},
      {"get Demo.DemoCounter.clicks", "ok 0"},  // released away from the button
      {"down DemoButton", "ok at=540,360"},
      {"frames 1", "ok frame=4"},
      {"move 10 10", "ok at=10,10"},
      {"up", "ok at=10,10"},  // where the move left the pointer, not where it was pressed
      {"frames 1", "ok frame=5"},
      {"get Demo.DemoCounter.clicks", "ok 0"},
      {"down Nobody", "error: no object Nobody"},
      {"down", "error: a target is needed: X Y or an object"},
      {"move 5", "error: no object 5"},
  });
}

// `#N` after the target names the pointer (default #0); `+S` before it places the press S
// seconds after the last frame began.
TEST_F(ConsoleTest, PointerNumbersAndOffsetsFollowTheTarget) {
  // Clicks are counted across the list: one from pointer 2 and three from the taps make 4. The
  // down and up at 540,360 then wait in the queue while the refused commands follow, and frame 10
  // delivers just that pair, giving 5. A refused command that had queued anything could upset this
  // count. The largest offset, 0.0166666675, is one sixtieth of a second as a float.
  expectAnswers({
      {"down HoldPad #1", "ok at=540,710"},
      {"down DemoButton #2", "ok at=540,360"},
      {"frames 1", "ok frame=1"},
      {"get Demo.DemoCounter.downs", "ok 1"},
      {"up #2", "ok at=540,360"},  // each pointer is released where it is
      {"frames 1", "ok frame=2"},
      {"get Demo.DemoCounter.clicks", "ok 1"},
      {"get Demo.DemoCounter.ups", "ok 0"},  // pointer 1 still holds the pad
      {"up #1", "ok at=540,710"},
      {"frames 1", "ok frame=3"},
      {"get Demo.DemoCounter.ups", "ok 1"},
      {"tap DemoButton +0.005 #3", "ok at=540,360 frame=5"},
      {"tap 540 360 +0.016", "ok at=540,360 frame=7"},
      {"tap Canvas/DemoButton +0 #0", "ok at=540,360 frame=9"},
      {"get Demo.DemoCounter.clicks", "ok 4"},
      {"down 540 +360", "ok at=540,360"},  // one number before it: the coordinates they always were
      {"up", "ok at=540,360"},
      {"down DemoButton #1000", "error: a pointer number is #0 to #999, not #1000"},
      {"down DemoButton #-1", "error: a pointer number is #0 to #999, not #-1"},
      {"up #one", "error: a pointer number is #0 to #999, not #one"},
      {"down DemoButton +0.0167", "error: the offset 0.0167 is not within one frame (0 to 0.0166666675)"},
      {"tap DemoButton +-0.001", "error: the offset -0.001 is not within one frame (0 to 0.0166666675)"},
      {"tap DemoButton +soon", "error: not an offset in seconds: +soon"},
      {"tap DemoButton +nan", "error: not an offset in seconds: +nan"},
      {"move DemoButton +0.001", "error: only down and tap take an offset into the frame"},
      {"up DemoButton +0.001", "error: only down and tap take an offset into the frame"},
      {"down DemoButton #1 +0.001", "error: no object DemoButton #1"},  // the offset comes first
      {"frames 1", "ok frame=10"},
      {"get Demo.DemoCounter.clicks", "ok 5"},
  });
}

TEST_F(ConsoleTest, AnObjectOffTheCanvasIsFoundThroughTheCamera) {
  std::string answer = run("down Ball");
  // The ball hangs 2 above the camera's height, 12 ahead, straight in front: the centre column.
  ASSERT_EQ(answer.rfind("ok at=540,", 0), 0u) << answer;
  // Skips the prefix already checked above and reads the number after it; std::stof stops at the
  // first character that does not belong to it.
  float y = std::stof(answer.substr(std::string("ok at=540,").size()));
  // At distance 12 half the view is 12 * tan(30 degrees), about 6.93 high, so 2 units up are 0.289
  // of it. With a half-height of 960 pixels the ball is expected at 960 * 1.289, about 1237. The
  // half pixel allows for rounding.
  EXPECT_NEAR(y, 960 * (1 + 2 / (12 * std::tan(3.14159265f / 6))), 0.5f);
}

TEST_F(ConsoleTest, GetReadsEveryPathForm) {
  // Run-time additions for the forms the demo has no example of.
  run("frames 1");
  scene().findAny("Demo")->addComponent<Tally>();
  scene().findAny("CounterText")->addComponent<platform::Slider>()->setValue(0.25f);
  // An object can be named alone, as Label, or by its full path. A store key that does not exist
  // is answered with "ok ?", so asking for it does not count as a failed command.
  expectAnswers({
      {"get DemoButton.active", "ok true"},
      {"get Label.activeInHierarchy", "ok true"},
      {"get CounterText.text", "ok CLICKS 0"},
      {"get Canvas/DemoButton/Label.text", "ok DROP"},
      {"get DemoButton.image.enabled", "ok true"},
      {"get DemoButton.image.fill", "ok 1"},
      {"get CounterText.slider", "ok 0.25"},
      {"get HoldPad.position", "ok 540,710,0"},
      {"get HoldPad.localPosition", "ok 0,-250,0"},
      {"get Canvas.scale", "ok 1,1,1"},
      {"get Demo.DemoCounter.blinkSeconds", "ok 0.5"},
      {"get Demo.DemoCounter.lamp", "ok Canvas/Lamp"},
      {"get Demo.AudioSource.clip", "ok se_demo_beep"},
      {"get Demo.Tally.scores", "ok [3,5,8]"},
      {"get Demo.Tally.scores[0]", "ok 3"},
      {"get Demo.Tally.scores[2]", "ok 8"},
      {"get time.scale", "ok 1"},
      {"get scene.name", "ok DemoScene"},
      {"get frame", "ok 1"},
      {"get store.int.Missing", "ok ?"},
      {"get store.float.Missing", "ok ?"},
      {"get store.string.Missing", "ok ?"},
  });
}

TEST_F(ConsoleTest, GetAnswersAnErrorForAPathThatNamesNothing) {
  run("frames 1");
  scene().findAny("Demo")->addComponent<Tally>();
  // The errors follow the parts of a path: first the object, then the component or property, then
  // the field, then the index. scores has three entries, so 3 is the first index past its end,
  // while -1 and x are not accepted as indices at all. A field that is no list answers that the
  // index is out of range.
  expectAnswers({
      {"get Nobody.active", "error: no object Nobody"},
      {"get frames", "error: no such path frames"},
      {"get DemoButton.colour", "error: no such path DemoButton.colour"},
      {"get HoldPad.text", "error: HoldPad has no text"},
      {"get Canvas.image.fill", "error: Canvas has no image"},
      {"get DemoButton.slider", "error: DemoButton has no slider"},
      {"get Ball.Rigidbody.nothing", "error: Rigidbody has no field nothing"},
      {"get Ball.DemoCounter.clicks", "error: Ball has no DemoCounter"},
      {"get Demo.Tally.scores[3]", "error: index 3 is out of range for scores"},
      {"get Demo.Tally.scores[-1]", "error: bad index in scores[-1]"},
      {"get Demo.Tally.scores[x]", "error: bad index in scores[x]"},
      {"get Demo.DemoCounter.clicks[0]", "error: index 0 is out of range for clicks"},
  });
}

TEST_F(ConsoleTest, AHiddenObjectIsStillReadable) {
  // Hiding the lamp changes the object's active state and not the enabled flag of its image, so
  // the last line still reads true. Paths must find inactive objects too, or a script could not
  // check that something is hidden.
  expectAnswers({
      {"until Lamp.active == false max 100", "ok frame=31"},
      {"get Lamp.activeInHierarchy", "ok false"},
      {"get Canvas/Lamp.image.enabled", "ok true"},
  });
}

TEST_F(ConsoleTest, ExpectComparesWithEachOperator) {
  run("frames 10");
  // A comparison that holds answers with the actual value as the console prints it, so 0.50 on the
  // right still gives 0.5. One that fails names the value, the operator and the expectation. No
  // frame runs here, so the count stays at 10 throughout.
  expectAnswers({
      {"expect frame == 10", "ok 10"},
      {"expect frame == 10.0", "ok 10"},  // numbers compare as numbers
      {"expect frame != 9", "ok 10"},
      {"expect frame < 11", "ok 10"},
      {"expect frame <= 10", "ok 10"},
      {"expect frame > 9", "ok 10"},  // as strings "10" < "9"
      {"expect frame >= 10", "ok 10"},
      {"expect frame < 9", "error: frame is 10, expected < 9"},
      {"expect frame != 10", "error: frame is 10, expected != 10"},
      {"expect CounterText.text == CLICKS 0", "ok CLICKS 0"},  // a value may hold spaces
      {"expect scene.name < E", "ok DemoScene"},               // strings compare as strings
      {"expect scene.name >= Demo", "ok DemoScene"},
      {"expect HoldPad.localPosition == 0,-250,0", "ok 0,-250,0"},
      {"expect DemoButton.active == true", "ok true"},
      {"expect DemoButton.active == 1", "ok true"},  // true reads as the number 1
      {"expect Demo.DemoCounter.blinkSeconds == 0.50", "ok 0.5"},
      {"expect frame =~ 10", "error: unknown comparison =~"},
      {"expect Nobody.active == true", "error: no object Nobody"},
  });
}

TEST(ConsoleCompare, NumbersCompareAsNumbersAndAnythingElseAsText) {
  struct Case {
    const char* actual;
    const char* op;
    const char* expected;
    bool holds;
  };
  // Both sides must read as numbers for a numeric comparison; otherwise the characters decide. 10
  // < 9 is false as numbers, but 10 < 9a holds because the character 1 sorts before 9. true and
  // false count as 1 and 0, which is why false < 1 holds.
  const Case cases[] = {
      {"10", "<", "9", false},        {"10", "<", "9a", true},    {"1e3", "==", "1000", true},
      {"+5", "==", "5", true},        {"-0", "==", "0", true},    {"0.1", "!=", "0.10", false},
      {"abc", "<", "abd", true},      {"abc", ">=", "abc", true}, {"ABC", "==", "abc", false},
      {"true", "==", "1", true},      {"false", "<", "1", true},  {"?", "==", "?", true},
      {"1,2,3", "==", "1,2,3", true}, {"", "==", "", true},       {"5", "<=", "5", true},
  };
  for (const Case& c : cases) {
    // Starts with the opposite of what is expected, so the check below passes only if
    // compareValues itself clears the flag. The loop over unknown operators starts it at false for
    // the same reason.
    bool bad = true;
    EXPECT_EQ(app::compareValues(c.actual, c.op, c.expected, bad), c.holds)
        << c.actual << " " << c.op << " " << c.expected;
    EXPECT_FALSE(bad);
  }
  for (const char* op : {"=", "<>", "===", "~", ""}) {
    bool bad = false;
    EXPECT_FALSE(app::compareValues("1", op, "1", bad));
    EXPECT_TRUE(bad) << op;
  }
}

TEST_F(ConsoleTest, StoreSetsReadsDeletesAndSavesProgress) {
  // A key is read back only as the type it was stored with; the others answer "?". -2147483648 is
  // the smallest 32-bit integer and is taken, while 2147483648 is one above the largest and is
  // refused. A string value runs to the end of the line, blanks included.
  expectAnswers({
      {"store int Level 5", "ok"},
      {"get store.int.Level", "ok 5"},
      {"get store.float.Level", "ok ?"},  // stored as another type
      {"get store.string.Level", "ok ?"},
      {"store int Low -2147483648", "ok"},
      {"get store.int.Low", "ok -2147483648"},
      {"store float Speed 1.5", "ok"},
      {"get store.float.Speed", "ok 1.5"},
      {"get store.int.Speed", "ok ?"},
      {"store string Name Brakkon Hero", "ok"},
      {"get store.string.Name", "ok Brakkon Hero"},
      {"store delete Level", "ok"},
      {"get store.int.Level", "ok ?"},
      {"store int Big 2147483648", "error: not a 32-bit integer: 2147483648"},
      {"store int Half 1.5", "error: not a 32-bit integer: 1.5"},
      {"store float F many", "error: not a number: many"},
      {"store int", "error: store int needs a key"},
      {"store colour K red", "error: store takes int, float, string, delete or save"},
      {"store save", "ok"},
  });
  // The refused commands before the save left nothing waiting either, and saving does not take the
  // values out of memory.
  EXPECT_EQ(engine().store().pendingCount(), 0u);
  EXPECT_EQ(engine().store().getString("Name", ""), "Brakkon Hero");
}

TEST_F(ConsoleTest, RelaunchKeepsSavedProgressAndDropsUnsavedChanges) {
  // After the save one key is added, one overwritten and one deleted, so the relaunch has to undo
  // all three kinds of change. Kept returns to 1 and not 9, Word comes back, Dropped is gone, and
  // the frame count starts again from 0.
  expectAnswers({
      {"store int Kept 1", "ok"},
      {"store string Word hello", "ok"},
      {"store save", "ok"},
      {"store int Dropped 2", "ok"},
      {"store int Kept 9", "ok"},
      {"store delete Word", "ok"},
      {"frames 5", "ok frame=5"},
      {"relaunch", "ok"},
      {"get frame", "ok 0"},
      {"get store.int.Kept", "ok 1"},
      {"get store.string.Word", "ok hello"},
      {"get store.int.Dropped", "ok ?"},
  });
  EXPECT_FALSE(console.anyFailed());
}

TEST_F(ConsoleTest, DumpAnswersOneLineOfJsonForOneObjectOrTheScene) {
  run("frames 1");
  // A text that JSON must escape.
  scene().findAny("CounterText")->getComponent<platform::Text>()->text = "say \"hi\"\\\n\tnow";
  std::string one = run("dump DemoButton");
  ASSERT_EQ(one.rfind("ok ", 0), 0u) << one;
  // The console answers one line for each command, so a raw line break inside the JSON would look
  // like a second answer to whoever reads it.
  EXPECT_EQ(one.find('\n'), std::string::npos);
  auto parsed = JsonReader::parse(one.substr(3));
  // ASSERT, because the lines below dereference the parsed value and the results of get without
  // further checks.
  ASSERT_TRUE(parsed) << one;
  EXPECT_EQ(parsed->get("scene")->string, "DemoScene");
  EXPECT_EQ(parsed->get("frame")->number, 1);
  EXPECT_EQ(parsed->get("timeScale")->number, 1);
  const JsonValue* objects = parsed->get("objects");
  ASSERT_EQ(objects->items.size(), 1u);
  const JsonValue& button = objects->items[0];
  EXPECT_EQ(button.get("path")->string, "Canvas/DemoButton");
  EXPECT_TRUE(button.get("active")->boolean);
  EXPECT_EQ(button.get("position")->string, "540,360,0");
  EXPECT_NE(button.get("components")->get("Image"), nullptr);
  EXPECT_NE(button.get("components")->get("Button"), nullptr);

  std::string all = run("dump");
  ASSERT_EQ(all.rfind("ok ", 0), 0u) << all;
  // This dump includes the text set above, whose newline must have been escaped for the answer to
  // stay on one line.
  EXPECT_EQ(all.find('\n'), std::string::npos);
  auto whole = JsonReader::parse(all.substr(3));
  ASSERT_TRUE(whole) << all;
  // Compared with the scene's own count, so an object left out of the dump or listed twice is
  // noticed.
  EXPECT_EQ(whole->get("objects")->items.size(), scene().objectCount());
  // Without this flag the test would pass even if no object had the wanted path, because the
  // comparison inside the loop would not run.
  bool foundText = false;
  for (const JsonValue& o : whole->get("objects")->items)
    if (o.get("path")->string == "Canvas/CounterText") {
      // The reader undoes the escapes, so this compares with the original text: quotes, backslash,
      // newline and tab all have to survive the round trip.
      EXPECT_EQ(o.get("components")->get("Text")->get("text")->string, "say \"hi\"\\\n\tnow");
      foundText = true;
    }
  EXPECT_TRUE(foundText);
  EXPECT_EQ(run("dump Nobody"), "error: no object Nobody");
}

TEST_F(ConsoleTest, EventsDrainWhatHappenedSinceTheLastCall) {
  run("tap DemoButton");
  std::string first = run("events");
  ASSERT_EQ(first.rfind("ok ", 0), 0u);
  auto events = JsonReader::parse(first.substr(3));
  ASSERT_TRUE(events) << first;
  std::vector<std::string> types;
  bool beep = false;
  for (const JsonValue& e : events->items) {
    types.push_back(e.get("type")->string);
    // The type is tested first on purpose: get answers nullptr for a missing key, and && keeps
    // clip from being dereferenced on an event that is no sound.
    if (e.get("type")->string == "sound" && e.get("clip")->string == "se_demo_beep") beep = true;
  }
  EXPECT_TRUE(beep) << first;
  // The tap was the first command to run frames, so the scene's own activation is still in the
  // list beside the sound.
  EXPECT_NE(std::find(types.begin(), types.end(), "sceneActive"), types.end()) << first;
  // Reading empties the list. No frame has run since, so the second call answers an empty array,
  // still as valid JSON.
  EXPECT_EQ(run("events"), "ok []");
}

TEST_F(ConsoleTest, AdsSetTheHouseVideosReadinessAndOutcome) {
  auto& video = engine().video();
  video.initialize("test", true);
  // Both directions are tried, so a fixed answer from isReady could not pass.
  EXPECT_EQ(run("ads ready no"), "ok");
  EXPECT_FALSE(video.isReady("rewardedVideo"));
  EXPECT_EQ(run("ads ready yes"), "ok");
  EXPECT_TRUE(video.isReady("rewardedVideo"));
  struct Case {
    const char* word;
    platform::ShowResult result;
  };
  // Neighbouring cases ask for different outcomes, so a value left over from the word before would
  // be noticed.
  for (Case c : {Case{"skipped", platform::ShowResult::Skipped}, Case{"failed", platform::ShowResult::Failed},
                 Case{"finished", platform::ShowResult::Finished}}) {
    EXPECT_EQ(run(std::string("ads result ") + c.word), "ok");
    EXPECT_EQ(video.outcome, c.result) << c.word;
  }
  expectAnswers({
      {"ads ready maybe", "error: ads ready takes yes or no"},
      {"ads result won", "error: ads result takes finished, skipped or failed"},
      {"ads show", "error: ads takes ready or result"},
  });
}

TEST_F(ConsoleTest, CaptureNeedsAWindow) {
  EXPECT_EQ(run("capture shot.png"), "error: capture needs a window (run without --headless)");
  std::vector<std::string> asked;
  // Stands in for the window: it records the file name it is given and reports failure for one
  // chosen name. Before it is set the command is refused, as the line above checks.
  console.capture = [&](const std::string& file) {
    asked.push_back(file);
    return file != "bad.png";
  };
  expectAnswers({
      {"capture shot.png", "ok shot.png"},
      {"capture bad.png", "error: could not write bad.png"},
      {"capture", "error: capture takes a file name"},
  });
  // The capture without a file name is missing here, which shows that it was refused before the
  // callback was reached.
  EXPECT_EQ(asked, (std::vector<std::string>{"shot.png", "bad.png"}));
}

TEST_F(ConsoleTest, BlankAndCommentLinesAnswerNothingAndUnknownCommandsFail) {
  // A comment may be indented, and blanks alone count as an empty line. None of these answers
  // anything, and none marks the run as failed.
  for (const char* quiet : {"", "   ", "\t", "# a note", "   # indented note"})
    EXPECT_FALSE(console.execute(quiet)) << "[" << quiet << "]";
  EXPECT_FALSE(console.anyFailed());
  EXPECT_EQ(run("jump 3"), "error: unknown command jump");
  EXPECT_TRUE(console.anyFailed());
  // An unknown command is remembered as a failure but does not end the session; only quit asks for
  // that.
  EXPECT_FALSE(console.quitRequested());
  EXPECT_EQ(run("quit"), "ok");
  EXPECT_TRUE(console.quitRequested());
}

// ---- The real program ----

struct ProgramRun {
  std::vector<std::string> lines;
  // Stays at -1 when the program could not be started or did not exit normally, so it cannot be
  // mistaken for one of the program's own codes.
  int exitCode = -1;
  std::string stderrText;
};

// Runs the built program once through the shell and gathers what it leaves behind. The script and
// the error text are kept in work, apart from the data folder, so two runs can share their data.
ProgramRun runProgram(const std::filesystem::path& dataDir, const std::vector<std::string>& script,
                      const std::filesystem::path& work) {
  const auto scriptFile = work / "script.txt";
  const auto errFile = work / "stderr.txt";
  {
    // The inner block closes the stream, and so writes the script out in full, before the program
    // is started to read it.
    std::ofstream out(scriptFile);
    for (const auto& line : script) out << line << "\n";
  }
  // popen delivers only standard output, so the errors go to a file, ready to be shown when a
  // comparison fails. The single quotes keep a path with blanks together as one shell word.
  std::string cmd = std::string(BRAKKON_EXE) + " --headless --data-dir '" + dataDir.string() +
                    "' --script '" + scriptFile.string() + "' 2>'" + errFile.string() + "'";
  ProgramRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // Waits for the program to end. The output is read to its end first, so the program cannot be
  // stuck on a full pipe, and the error file is complete when it is read below.
  int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    // Keeps a last line that has no line break. A final line break adds no empty entry: "ok\nok
    // 3\n" gives two lines, as start then equals the size of 8. A blank line in the middle is kept
    // and would upset the comparison.
    if (end == std::string::npos) end = out.size();
    r.lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  r.stderrText = enginetest::readFile(errFile);
  return r;
}

TEST(ConsoleProgram, EachCommandAnswersOneLineAndTheExitCodeTellsOfFailures) {
  struct Case {
    const char* name;
    std::vector<std::string> script;
    std::vector<std::string> answers;
    int exitCode;
  };
  // The exit code is 1 as soon as one command failed, even if later ones succeed. In the first
  // case seven script lines give four answers, since the blank and comment lines are silent. In
  // the quit case the unknown command after it would have turned the code to 1, so 0 shows that it
  // was not run.
  const Case cases[] = {
      {"all well",
       {"frames 2", "", "# a comment", "   ", "get frame", "expect frame == 2", "get time.scale"},
       {"ok frame=2", "ok 2", "ok 2", "ok 1"},
       0},
      {"an unknown command",
       {"frames 1", "jump", "get frame"},
       {"ok frame=1", "error: unknown command jump", "ok 1"},
       1},
      {"a failed expectation",
       {"expect frame == 1", "get frame"},
       {"error: frame is 0, expected == 1", "ok 0"},
       1},
      {"quit stops reading", {"frames 1", "quit", "jump", "frames 5"}, {"ok frame=1", "ok"}, 0},
      {"capture headless",
       {"capture shot.png"},
       {"error: capture needs a window (run without --headless)"},
       1},
      {"ads",
       {"ads ready no", "ads result skipped", "ads result maybe"},
       {"ok", "ok", "error: ads result takes finished, skipped or failed"},
       1},
      {"store before the first frame",
       {"store int Coins 3", "get store.int.Coins", "get frame"},
       {"ok", "ok 3", "ok 0"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so coins stored by one do not show up in another.
    TempFolder work;
    ProgramRun r = runProgram(work.path() / "data", c.script, work.path());
    EXPECT_EQ(r.lines, c.answers) << r.stderrText;
    EXPECT_EQ(r.exitCode, c.exitCode);
  }
}

TEST(ConsoleProgram, SavedProgressOutlivesARelaunchAndTheProgram) {
  TempFolder work;
  const auto data = work.path() / "data";
  // Three values with three fates: Kept is saved, Dropped is lost at the relaunch, and Later is
  // set afterwards without a save.
  ProgramRun first = runProgram(data,
                                {"store int Kept 7", "store save", "store int Dropped 3", "relaunch",
                                 "get store.int.Kept", "get store.int.Dropped", "store int Later 4"},
                                work.path());
  EXPECT_EQ(first.lines, (std::vector<std::string>{"ok", "ok", "ok", "ok", "ok 7", "ok ?", "ok"}))
      << first.stderrText;
  EXPECT_EQ(first.exitCode, 0);
  // A second process on the same data folder. Later answers "?", which shows that ending the
  // program does not save by itself.
  ProgramRun second = runProgram(data, {"get store.int.Kept", "get store.int.Later"}, work.path());
  EXPECT_EQ(second.lines, (std::vector<std::string>{"ok 7", "ok ?"})) << second.stderrText;
}

TEST(ConsoleProgram, DumpAndEventsPrintOneLineOfValidJson) {
  TempFolder work;
  ProgramRun r = runProgram(work.path() / "data", {"frames 3", "dump", "events", "events"}, work.path());
  // The fixed indices below rely on this count: 0 is frames, 1 the dump, and 2 and 3 the two event
  // lists.
  ASSERT_EQ(r.lines.size(), 4u) << r.stderrText;
  for (std::size_t i : {1u, 2u}) {
    ASSERT_EQ(r.lines[i].rfind("ok ", 0), 0u) << r.lines[i];
    EXPECT_TRUE(JsonReader::parse(r.lines[i].substr(3))) << r.lines[i];
  }
  auto dump = JsonReader::parse(r.lines[1].substr(3));
  ASSERT_TRUE(dump);
  EXPECT_EQ(dump->get("frame")->number, 3);
  EXPECT_FALSE(dump->get("objects")->items.empty());
  // The first events command took everything, so the second has nothing left to report.
  EXPECT_EQ(r.lines[3], "ok []");
  EXPECT_EQ(r.exitCode, 0);
}

TEST(ConsoleProgram, AMissingScriptIsReported) {
  TempFolder work;
  std::string cmd = std::string(BRAKKON_EXE) + " --headless --data-dir '" + work.path().string() +
                    "' --script '" + (work.path() / "none.txt").string() + "' 2>/dev/null";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  // 2 sets a script that could not be read apart from 1, which means that a command in it failed.
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
