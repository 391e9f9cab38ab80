// The command line: what each option accepts, the one-line refusals with exit code 2, --help and
// --version, in the parser and in the real program.
#include "app/options.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/version.h"
#include "support/engine_fixture.h"
#include "support/environment.h"

namespace {

using enginetest::TempFolder;

// A final newline adds no empty line and an empty text gives no lines, so "a\n" and "a" both count
// as one line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(Options, SoundValuesAreTakenAtTheirBounds) {
  TempFolder work;
  const auto script = work.path() / "s.txt";
  // The parser refuses a script it cannot read, so the file has to exist first. The unnamed stream
  // closes at the end of this statement, which puts the text on disk before the parse.
  std::ofstream(script) << "frames 1\n";
  std::string error;
  // Each number sits on an end of its range: 1 and 16384 for the sides of the screen, 0.001 for
  // --dt, 1000 for --fps, and 2^64 - 1, the largest 64-bit value, for --seed.
  auto o = app::parseOptions({"--headless", "--demo", "--screen", "1x16384", "--dt", "0.001", "--fps", "1000",
                              "--seed", "18446744073709551615", "--lang", "ja", "--script", script.string(),
                              "--data-dir", (work.path() / "d").string()},
                             error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_TRUE(o->demo);
  EXPECT_EQ(o->screenWidth, 1);
  EXPECT_EQ(o->screenHeight, 16384);
  EXPECT_TRUE(o->screenGiven);
  EXPECT_DOUBLE_EQ(o->dt, 0.001);
  EXPECT_EQ(o->fps, 1000);
  EXPECT_EQ(o->seed, 18446744073709551615ull);
  EXPECT_TRUE(o->seedGiven);
  EXPECT_EQ(o->lang, "ja");
  EXPECT_EQ(o->script, script.string());
  EXPECT_TRUE(o->dataDirGiven);
  EXPECT_EQ(o->dataDir, work.path() / "d");

  // The opposite ends of the same ranges, with the two screen sides swapped so that each side has
  // been tried at both 1 and 16384.
  o = app::parseOptions({"--dt", "1", "--fps", "1", "--seed", "0", "--screen", "16384x1"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_DOUBLE_EQ(o->dt, 1.0);
  EXPECT_EQ(o->fps, 1);
  EXPECT_EQ(o->seed, 0u);
  EXPECT_EQ(o->screenWidth, 16384);

  o = app::parseOptions({}, error);
  ASSERT_TRUE(o);
  EXPECT_FALSE(o->screenGiven || o->seedGiven || o->dataDirGiven || o->help || o->version);
  // --fps refuses 0, so a 0 here can only mean that no rate was given.
  EXPECT_EQ(o->fps, 0);
}

// Each bad argument, with the words its one-line error must contain.
struct BadArgs {
  std::vector<std::string> args;
  // A part of the message, not the whole of it. It is looked for both in the parser's error and in
  // what the program prints, so it must hold for both.
  const char* says;
};

// Shared by the parser test and the program test. The script cases depend on the folder passed in:
// it must hold no none.txt, and it serves itself as the script that is a folder. Several values
// lie just outside a bound, such as 16385, 1001, 0.0009 and 2^64. After an option that needs a
// value, "--demo" counts as the value missing, while "-1" or "-30" is taken as the value and fails
// the option's own check.
std::vector<BadArgs> badArguments(const std::filesystem::path& work) {
  return {
      {{"--screen", "0x0"}, "--screen takes WIDTHxHEIGHT"},
      {{"--screen", "16385x10"}, "--screen takes WIDTHxHEIGHT"},
      {{"--screen", " 5x 5"}, "--screen takes WIDTHxHEIGHT"},
      {{"--screen", "+5x+5"}, "--screen takes WIDTHxHEIGHT"},
      {{"--screen", "-5x5"}, "--screen takes WIDTHxHEIGHT"},
      {{"--screen", "5x"}, "--screen takes WIDTHxHEIGHT"},
      {{"--screen", "540x960x2"}, "--screen takes WIDTHxHEIGHT"},
      {{"--screen", "99999999999x5"}, "--screen takes WIDTHxHEIGHT"},
      {{"--dt", "-1"}, "--dt takes seconds"},
      {{"--dt", "0"}, "--dt takes seconds"},
      {{"--dt", "nan"}, "--dt takes seconds"},
      {{"--dt", "inf"}, "--dt takes seconds"},
      {{"--dt", "0.5abc"}, "--dt takes seconds"},
      {{"--dt", "1e-300"}, "--dt takes seconds"},
      {{"--dt", "0.0009"}, "--dt takes seconds"},
      {{"--dt", "1.0001"}, "--dt takes seconds"},
      {{"--dt", " 0.5"}, "--dt takes seconds"},
      {{"--fps", "0"}, "--fps takes a whole number"},
      {{"--fps", "1001"}, "--fps takes a whole number"},
      {{"--fps", "5.5"}, "--fps takes a whole number"},
      {{"--fps", "30abc"}, "--fps takes a whole number"},
      {{"--fps", "-30"}, "--fps takes a whole number"},
      {{"--seed", "-1"}, "--seed takes a whole number"},
      {{"--seed", "1.5"}, "--seed takes a whole number"},
      {{"--seed", "12abc"}, "--seed takes a whole number"},
      {{"--seed", "+3"}, "--seed takes a whole number"},
      {{"--seed", "18446744073709551616"}, "--seed takes a whole number"},
      {{"--lang", ""}, "--lang takes a language code"},
      {{"--lang", "en us"}, "--lang takes a language code"},
      {{"--script", (work / "none.txt").string()}, "cannot read script"},
      {{"--script", work.string()}, "it is a folder"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--data-dir", "--demo"}, "--data-dir needs a value"},
      {{"--screen"}, "--screen needs a value"},
      {{"--dt"}, "--dt needs a value"},
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"junk"}, "unexpected argument \"junk\""},
      {{"--demo", "now"}, "unexpected argument \"now\""},
      {{"--export-history"}, "--export-history needs a value"},
  };
}

TEST(Options, EveryBadArgumentIsRefusedWithOneLineNamingIt) {
  TempFolder work;
  for (const BadArgs& c : badArguments(work.path())) {
    // The brackets keep empty values and stray spaces visible in a failure, as in [--screen] [ 5x
    // 5].
    std::string trace;
    for (const auto& a : c.args) trace += "[" + a + "] ";
    SCOPED_TRACE(trace);
    // Declared inside the loop so that a message left by an earlier case cannot satisfy the checks
    // of this one.
    std::string error;
    EXPECT_FALSE(app::parseOptions(c.args, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(Options, ErrorLinesShowControlCharactersEscapedAndLongValuesCut) {
  std::string error;
  // The newline would split the error into two lines and the escape byte could drive the terminal.
  // They must come out as the visible texts \x0a and \x1b, while the printable [2J stays as it is.
  EXPECT_FALSE(app::parseOptions({"--fps", "3\n\x1b[2J"}, error));
  EXPECT_EQ(error, "--fps takes a whole number of frames per second from 1 to 1000, not \"3\\x0a\\x1b[2J\"");
  // 500 letters must shrink to a message under 200 characters. The dots stand just before the
  // closing quote, which shows that the value was cut.
  EXPECT_FALSE(app::parseOptions({std::string(500, 'z')}, error));
  EXPECT_LT(error.size(), 200u) << error;
  EXPECT_NE(error.find("...\""), std::string::npos) << error;
}

TEST(Options, DataFolderMustBeAFolderThatCanBeUsed) {
  TempFolder work;
  std::string error;
  EXPECT_FALSE(app::checkDataDir("", error));
  EXPECT_NE(error.find("empty"), std::string::npos) << error;

  const auto file = work.path() / "a-file";
  std::ofstream(file) << "x";
  EXPECT_FALSE(app::checkDataDir(file, error));
  EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
  // The parent of this path is a plain file, so no folder can be made there.
  EXPECT_FALSE(app::checkDataDir(file / "below", error));
  EXPECT_NE(error.find("cannot be"), std::string::npos) << error;

  // Two levels are missing and both get created. The second call then finds the folder in place
  // and must accept it too, as on any later start.
  const auto fresh = work.path() / "new" / "deeper";
  EXPECT_TRUE(app::checkDataDir(fresh, error)) << error;
  EXPECT_TRUE(std::filesystem::is_directory(fresh));
  EXPECT_TRUE(app::checkDataDir(fresh, error)) << error;
}

using support::Environment;

// A relative XDG folder counts as unset, and so does a relative HOME; without either there is no
// default folder at all, never one under the current folder.
TEST(Options, RelativeXdgFoldersAreIgnored) {
  // A null pointer stands for a variable that is not set, "" for one set to nothing. Both XDG
  // variables get the same value in a row, so the data and config folders differ only when the
  // fallback under HOME is used. An empty expected path means that there is no default folder.
  const struct {
    const char* xdg;
    const char* home;
    const char* data;
    const char* config;
  } cases[] = {
      {"/x", "/home/p", "/x/brakkon", "/x/brakkon"},
      {"x", "/home/p", "/home/p/.local/share/brakkon", "/home/p/.config/brakkon"},
      {"./x", "/home/p", "/home/p/.local/share/brakkon", "/home/p/.config/brakkon"},
      {nullptr, "/home/p", "/home/p/.local/share/brakkon", "/home/p/.config/brakkon"},
      {"", "/home/p", "/home/p/.local/share/brakkon", "/home/p/.config/brakkon"},
      {"x", nullptr, "", ""},
      {nullptr, "home", "", ""},
      {"/x", nullptr, "/x/brakkon", "/x/brakkon"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    // All three variables are set anew for every row, so neither the tester's own environment nor
    // the row before can decide the result.
    Environment env;
    env.set("XDG_DATA_HOME", c.xdg);
    env.set("XDG_CONFIG_HOME", c.xdg);
    env.set("HOME", c.home);
    EXPECT_EQ(app::defaultDataDir(), std::filesystem::path(c.data));
    EXPECT_EQ(app::defaultConfigDir(), std::filesystem::path(c.config));
  }
}

TEST(Options, HelpListsEveryOptionOnOneLineAndEachListedOptionIsKnown) {
  const auto lines = linesOf(app::usage());
  const auto& table = app::optionTable();
  ASSERT_EQ(lines.size(), table.size() + 1);
  EXPECT_EQ(lines[0].rfind("usage: brakkon", 0), 0u);
  // Every option the program takes, named by the users and the README.
  for (const char* name : {"--headless", "--demo", "--data-dir", "--screen", "--lang", "--seed", "--dt",
                           "--script", "--fps", "--version", "--help"}) {
    // The space after the name stops a longer option with the same beginning from matching.
    // Exactly one hit means that the option is neither left out nor listed twice.
    int found = 0;
    for (std::size_t i = 1; i < lines.size(); ++i)
      if (lines[i].rfind(std::string("  ") + name + " ", 0) == 0) ++found;
    EXPECT_EQ(found, 1) << name;
  }
  TempFolder work;
  const auto script = work.path() / "s.txt";
  std::ofstream(script) << "\n";
  // Keyed by the value text that the option table shows. Options may share a kind, so a sample
  // must suit them all: 7 is good both as a seed and as a frame rate. A kind new to the table
  // needs a sample here, or the test stops at the check for a known one.
  const std::vector<std::pair<std::string, std::string>> sampleValue = {{"DIR", (work.path() / "d").string()},
                                                                        {"WxH", "540x960"},
                                                                        {"CODE", "en"},
                                                                        {"N", "7"},
                                                                        {"S", "0.02"},
                                                                        {"FILE", script.string()}};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const app::OptionInfo& o = table[i];
    SCOPED_TRACE(o.name);
    EXPECT_LE(lines[i + 1].size(), 110u);
    EXPECT_NE(lines[i + 1].find(o.help), std::string::npos);
    std::vector<std::string> args{o.name};
    // An empty value text marks a plain switch, which is parsed by its name alone.
    if (*o.value) {
      bool known = false;
      for (const auto& [kind, v] : sampleValue)
        if (kind == o.value) {
          args.push_back(v);
          known = true;
        }
      ASSERT_TRUE(known) << o.value;
    }
    std::string error;
    EXPECT_TRUE(app::parseOptions(args, error)) << error;
  }
}

TEST(Options, TheManualPageDescribesEveryOption) {
  const std::string page =
      enginetest::readFile(std::filesystem::path(BRAKKON_SOURCE_DIR) / "dist" / "brakkon.6.in");
  ASSERT_FALSE(page.empty());
  for (const app::OptionInfo& o : app::optionTable()) {
    // In roff a dash is written \-; an option's entry starts a line with .B or .BI or .BR.
    std::string name;
    // Turns --dt into \-\-dt, the form in which the page holds it.
    for (char c : std::string(o.name)) name += c == '-' ? std::string("\\-") : std::string(1, c);
    bool found = false;
    // The entry must follow a .TP line directly, so a mention in running text does not count. For
    // an option with a value, a space and a quote must come right after the name, which also rules
    // out longer names.
    for (const char* macro : {".B ", ".BI ", ".BR "})
      if (page.find(std::string("\n.TP\n") + macro + name + (*o.value ? " \"" : "")) != std::string::npos)
        found = true;
    EXPECT_TRUE(found) << o.name << " has no entry of its own";
  }
}

// ---- The real program ----

struct ProgramRun {
  // Stays -1 when the command did not end by a normal exit, so it never equals an expected code.
  int exitCode = -1;
  std::string out, err;
};

// Runs the program through the shell and collects its output from two files in the work folder,
// overwritten by each run. The env text goes in front unquoted, so it can hold assignments or even
// a "cd ... &&". With such a cd the work path must be absolute, or the output files would land
// elsewhere.
ProgramRun runBrakkon(const std::vector<std::string>& args, const std::filesystem::path& work,
                      const std::string& env = "") {
  std::string cmd = env + " " + std::string(BRAKKON_EXE);
  for (const auto& a : args) {
    std::string q = "'";
    // Single quotes keep empty and spaced arguments whole. A quote inside closes the string, adds
    // an escaped quote and opens it again: a'b becomes 'a'\''b'.
    for (char c : a) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    cmd += " " + q + "'";
  }
  const auto outFile = work / "stdout.txt", errFile = work / "stderr.txt";
  cmd += " </dev/null >'" + outFile.string() + "' 2>'" + errFile.string() + "'";
  ProgramRun r;
  int status = std::system(cmd.c_str());
  // std::system returns a wait status, not the exit code itself: on Linux an exit with 2 arrives
  // as 512.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = enginetest::readFile(outFile);
  r.err = enginetest::readFile(errFile);
  return r;
}

TEST(OptionsProgram, BadArgumentsExitWithCodeTwoAndOneLineBeforeAnythingStarts) {
  TempFolder work;
  const auto file = work.path() / "a-file";
  std::ofstream(file) << "x";
  auto cases = badArguments(work.path());
  // Needs the plain file made above, so it is added here and not in the shared table.
  cases.push_back({{"--headless", "--data-dir", file.string()}, "is not a folder"});
  for (const BadArgs& c : cases) {
    std::string trace;
    for (const auto& a : c.args) trace += "[" + a + "] ";
    SCOPED_TRACE(trace);
    ProgramRun r = runBrakkon(c.args, work.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    // Being an ASSERT, this ends the whole test at the first case with a wrong number of lines;
    // the other checks let the loop go on.
    ASSERT_EQ(linesOf(r.err).size(), 1u) << r.err;
    EXPECT_EQ(r.err.rfind("brakkon: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST(OptionsProgram, AnEmptyDataFolderNameLeavesThePlayersFolderAlone) {
  TempFolder work;
  // With this setting the default data folder would be "brakkon" inside the work folder. Its
  // absence after the run shows that an empty name did not fall back to the default.
  const std::string env = "XDG_DATA_HOME='" + work.path().string() + "' XDG_CONFIG_HOME='" +
                          (work.path() / "config").string() + "'";
  for (const auto& args : {std::vector<std::string>{"--demo", "--data-dir", ""},
                           std::vector<std::string>{"--headless", "--data-dir", ""}}) {
    ProgramRun r = runBrakkon(args, work.path(), env);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_FALSE(std::filesystem::exists(work.path() / "brakkon"));
  }
}

TEST(OptionsProgram, VersionAndHelpPrintAndExitZero) {
  TempFolder work;
  ProgramRun v = runBrakkon({"--version"}, work.path());
  EXPECT_EQ(v.exitCode, 0);
  EXPECT_EQ(v.out, std::string("brakkon ") + app::kVersion + "\n");
  EXPECT_EQ(v.err, "");
  for (const char* h : {"--help", "-h"}) {
    ProgramRun r = runBrakkon({h}, work.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, app::usage());
  }
}

// Started from a folder of its own with relative XDG folders: the progress goes under HOME, and
// without HOME the program refuses with one line and exit code 2; nothing lands in the current
// folder either way.
TEST(OptionsProgram, RelativeXdgFoldersNeverPutFilesInTheCurrentFolder) {
  TempFolder work;
  const auto here = work.path() / "here", home = work.path() / "home";
  // Only the current folder is made beforehand. The one for HOME is left missing, so the first run
  // has to create the whole path down to settings.db.
  std::filesystem::create_directories(here);
  const auto script = work.path() / "save.txt";
  std::ofstream(script) << "store int A 1\nstore save\n";
  // Ends in a space because each run adds its own treatment of HOME. The assignments come after
  // the cd and so apply to the program itself.
  const std::string relative = "cd '" + here.string() + "' && XDG_DATA_HOME=rel XDG_CONFIG_HOME=rel ";
  // No --data-dir is given, so the program has to work out the default folder.
  const std::vector<std::string> args = {"--headless", "--script", script.string()};

  ProgramRun withHome = runBrakkon(args, work.path(), relative + "HOME='" + home.string() + "'");
  EXPECT_EQ(withHome.exitCode, 0) << withHome.err;
  // One "ok" for each of the two script lines.
  EXPECT_EQ(withHome.out, "ok\nok\n");
  EXPECT_TRUE(std::filesystem::exists(home / ".local/share/brakkon/settings.db"));

  // env -u removes the variable altogether, whereas HOME= would leave it set but empty.
  ProgramRun homeless = runBrakkon(args, work.path(), relative + "env -u HOME");
  EXPECT_EQ(homeless.exitCode, 2);
  EXPECT_EQ(homeless.out, "");
  ASSERT_EQ(linesOf(homeless.err).size(), 1u) << homeless.err;
  EXPECT_NE(homeless.err.find("--data-dir"), std::string::npos) << homeless.err;
  // Checked once after both runs. The captured output goes to the work folder above, so any entry
  // in here would come from the program.
  EXPECT_TRUE(std::filesystem::is_empty(here));
}

}  // namespace
