/*
 * Tests execSarvikCommand against a scripted runner and streamOutput against a scripted reader.
 * The fixture writes a /bin/sh script that saves its arguments and working folder as files in the
 * temp folder and then runs each test's body. It points hooks.program at that script and
 * hooks.workdir at a "project" subfolder. Each run is collected with drain, which reads output
 * lines until that queue closes and then takes the single status.
 */
#include "runner/exec_sarvik.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "runner/exec_sarvik_test_util.h"

namespace otx::runner {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using namespace otx::runner::testing;

// A stand-in runner in a temp folder: records its arguments (one per line)
// and working directory next to itself, then runs `body`. The run's working
// directory is a "project" folder inside the temp folder.
class ExecSarvik : public ::testing::Test {
 protected:
  // Rewrites the same script on every call, so a loop can give each case its own body; each run
  // overwrites the args and pwd files rather than appending to them.
  void useRunner(const std::string& body) {
    const std::string d = dir.path().string();
    auto program = dir.script("sarvik", "printf '%s\\n' \"$@\" > '" + d + "/args'\npwd > '" + d + "/pwd'\n" + body);
    hooks.program = [program] { return program; };
  }
  // Runs before each test body, so a test can still replace hooks.workdir afterwards, as the
  // unresolvable-folder test does.
  void SetUp() override {
    fs::create_directory(project());
    hooks.workdir = [p = project().string()]() -> Result<std::string> { return p; };
  }
  fs::path project() const { return dir.path() / "project"; }

  ExecSarvikHooks hooks = ExecSarvikHooks::real();
  TempDir dir;
};

TEST_F(ExecSarvik, RunsInProjectFolderWithPrefixAndDebugLevelArguments) {
  struct Case {
    spdlog::level::level_enum threshold;
    std::string expectedArgs;
  };
  // The runner always gets "--no-host-key-check" first, then the caller's arguments; "--log-level
  // debug" is appended only under a debug threshold, so the info case writes four lines and the
  // debug case six.
  const Case cases[] = {
      {spdlog::level::info, "--no-host-key-check\nplan\nrun\nx\n"},
      {spdlog::level::debug, "--no-host-key-check\nplan\nrun\nx\n--log-level\ndebug\n"},
  };
  useRunner("exit 0\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.threshold);
    LogCapture capture(c.threshold);
    auto run = execSarvikCommand({"plan", "run", "x"}, hooks);
    ASSERT_TRUE(run);
    auto got = drain(*run);
    EXPECT_THAT(got.lines, IsEmpty());
    EXPECT_EQ(got.status, 0);
    EXPECT_TRUE(got.statusQueueClosed);
    EXPECT_EQ(dir.read("args"), c.expectedArgs);
    // The path is compared in canonical form so that it matches the form pwd prints inside the
    // run.
    EXPECT_EQ(dir.read("pwd"), fs::canonical(project()).string() + "\n");
  }
}

TEST_F(ExecSarvik, DeliversLinesOfBothStreamsWithTerminatorsRemoved) {
  useRunner("printf 'a\\r\\nb\\r\\n'\nprintf 'c' >&2\nexit 0\n");
  auto run = execSarvikCommand({"plan", "run", "x"}, hooks);
  ASSERT_TRUE(run);
  auto got = drain(*run);
  // The test fixes no order between stdout and stderr lines, so all three are compared sorted and
  // only "a" before "b" is checked.
  auto sorted = got.lines;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_THAT(sorted, ElementsAre("a", "b", "c"));
  auto a = std::find(got.lines.begin(), got.lines.end(), "a");
  auto b = std::find(got.lines.begin(), got.lines.end(), "b");
  EXPECT_LT(a, b) << "order within one stream is kept";
  EXPECT_EQ(got.status, 0);
}

TEST_F(ExecSarvik, LineSplittingAndExitCodes) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> lines;
    int status;
  };
  // Traced: "x\r\n\r\ny\r" yields "x", "" and "y", so a CR right before a newline or at the end is
  // dropped, while the CR inside "mid\rdle" stays; invalid UTF-8 bytes pass unchanged; a runner
  // killed with KILL reports 128 + 9 = 137 and never prints "never".
  const Case cases[] = {
      {"no final newline", "printf 'one\\ntwo'\n", {"one", "two"}, 0},
      {"crlf, empty line, final cr", "printf 'x\\r\\n\\r\\ny\\r'\n", {"x", "", "y"}, 0},
      {"inner cr kept", "printf 'mid\\rdle\\n'\n", {"mid\rdle"}, 0},
      {"invalid utf-8 as bytes", "printf '\\377\\376bad\\n'\n", {"\xff\xfe" "bad"}, 0},
      {"nothing", "exit 0\n", {}, 0},
      {"one empty line", "echo\n", {""}, 0},
      {"failing runner", "echo failed step\nexit 7\n", {"failed step"}, 7},
      {"killed mid-run", "echo one\nkill -KILL $$\necho never\n", {"one"}, 128 + 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useRunner(c.body);
    auto run = execSarvikCommand({"plan", "run", "x"}, hooks);
    ASSERT_TRUE(run);
    auto got = drain(*run);
    EXPECT_THAT(got.lines, ElementsAreArray(c.lines));
    EXPECT_EQ(got.status, c.status);
  }
}

// 10485760 bytes is 10 MiB of 'x' with no newline, ended only by the later printf; the four
// expected lines are "first", that line cut to kMaxLineBytes, "after" and "last".
TEST_F(ExecSarvik, OverlongLineIsCutAndLaterLinesOfBothStreamsArrive) {
  // A 10 MB line: the runner must not block on its pipe, and nothing after the
  // line may be lost.
  useRunner(
      "echo first >&2\n"
      "head -c 10485760 /dev/zero | tr '\\000' x\n"
      "printf '\\nafter\\n'\n"
      "echo last >&2\n");
  auto run = execSarvikCommand({"plan", "run", "x"}, hooks);
  ASSERT_TRUE(run);
  auto got = drain(*run);
  EXPECT_EQ(got.status, 0);
  ASSERT_EQ(got.lines.size(), 4u);
  auto cut = std::find_if(got.lines.begin(), got.lines.end(), [](auto& l) { return l.size() > 100; });
  ASSERT_NE(cut, got.lines.end());
  EXPECT_EQ(*cut, std::string(kMaxLineBytes, 'x'));
  auto rest = got.lines;
  // The cut line is removed by index, since the other lines come from both streams in no fixed
  // order and are compared sorted.
  rest.erase(rest.begin() + (cut - got.lines.begin()));
  std::sort(rest.begin(), rest.end());
  EXPECT_THAT(rest, ElementsAre("after", "first", "last"));
}

// The program name cannot be found, yet a run is still returned: the failure shows only as status
// -1, an output queue that closes empty, and a log entry naming the program.
TEST_F(ExecSarvik, MissingRunnerClosesOutputAndReportsMinusOne) {
  LogCapture capture(spdlog::level::debug);
  hooks.program = [] { return std::string("otx-no-such-sarvik"); };
  auto run = execSarvikCommand({"plan", "run", "x"}, hooks);
  ASSERT_TRUE(run) << "a runner that cannot start is not a preparation error";
  auto got = drain(*run);
  EXPECT_THAT(got.lines, IsEmpty());
  EXPECT_EQ(got.status, -1);
  EXPECT_TRUE(got.statusQueueClosed);
  EXPECT_TRUE(capture.anyContains("otx-no-such-sarvik"));
}

TEST_F(ExecSarvik, UnresolvableProjectFolderStartsNothing) {
  useRunner("exit 0\n");
  const Error cause("error getting working directory: gone");
  // The workdir hook fails, so the call fails with that same cause, and the absent args file shows
  // the script never ran.
  hooks.workdir = [cause]() -> Result<std::string> { return fail(cause); };
  auto run = execSarvikCommand({"plan", "run", "x"}, hooks);
  ASSERT_FALSE(run);
  EXPECT_TRUE(isError(run.error(), cause));
  EXPECT_FALSE(fs::exists(dir.path() / "args"));
}

// Masking traced: the console_password value inside the --params JSON, the argument after
// "--password" and the text after "--password=" each become eight asterisks whatever their length
// (nine characters, seven, three), while other values stay readable.
TEST_F(ExecSarvik, DebugLineMasksSecretsButRunnerGetsThemInClear) {
  LogCapture capture(spdlog::level::debug);
  useRunner("exit 0\n");
  const std::string params = R"({"primary_host":"h","console_password":"s3cretCon"})";
  auto run = execSarvikCommand({"plan", "run", "x", "--params", params, "--user", "admin", "--password", "hunter2",
                                "--password=pw2"}, hooks);
  ASSERT_TRUE(run);
  drain(*run);

  auto debug = capture.messages(spdlog::level::debug);
  auto line = std::find_if(debug.begin(), debug.end(), [](auto& m) { return m.starts_with("Executing sarvik"); });
  ASSERT_NE(line, debug.end());
  EXPECT_EQ(*line,
            "Executing sarvik command: sarvik --no-host-key-check plan run x --params "
            R"({"primary_host":"h","console_password":"********"} --user admin --password ******** )"
            "--password=******** --log-level debug");
  for (const char* secret : {"s3cretCon", "hunter2", "pw2"}) EXPECT_FALSE(capture.anyContains(secret)) << secret;
  EXPECT_THAT(dir.read("args"), HasSubstr(params + "\n--user\nadmin\n--password\nhunter2\n--password=pw2\n"));
}

// streamOutput over a scripted reader, to reach chunk boundaries exactly.
// Each read returns the rest of the current chunk, at most buf.size() bytes.
struct Chunks {
  std::vector<std::string> chunks;
  // Index of the chunk the next read takes from; it equals chunks.size() once every chunk has been
  // returned, and offset counts the bytes of that chunk already handed out.
  std::size_t next = 0;
  std::size_t offset = 0;
  // A buffer smaller than the chunk splits it over several reads, e.g. a 5-byte chunk with a
  // 2-byte buffer returns 2, 2, 1; once all chunks are used it returns 0.
  Result<std::size_t> operator()(std::span<char> buf) {
    if (next == chunks.size()) return 0;
    const std::string& c = chunks[next];
    const std::size_t n = std::min(buf.size(), c.size() - offset);
    std::copy_n(c.begin() + static_cast<std::ptrdiff_t>(offset), n, buf.begin());
    offset += n;
    if (offset == c.size()) {
      ++next;
      offset = 0;
    }
    return n;
  }
};

// Nothing receives until streamOutput returns, and the cases produce only a few lines each;
// closing afterwards lets the receive loop end once the buffered lines are taken.
std::vector<std::string> streamChunks(std::vector<std::string> chunks) {
  auto queue = makeChannel<std::string>(64);
  Chunks reader{std::move(chunks)};
  streamOutput(std::ref(reader), queue);
  queue->close();
  std::vector<std::string> lines;
  while (auto l = queue->receive()) lines.push_back(*l);
  return lines;
}

TEST(StreamOutput, ChunkBoundariesAndTheLineLimit) {
  const std::string limit(kMaxLineBytes, 'x');
  std::vector<std::string> big;  // 200,000 bytes in pieces, then a newline
  for (int i = 0; i < 20; ++i) big.push_back(std::string(10000, 'y'));
  big.push_back("\nnext\n");

  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
  };
  // Traced: a CR ending one read plus an LF starting the next still give "ab"; exactly
  // kMaxLineBytes plus CRLF is whole, but one byte more is cut and "ab" dropped; a CR followed by
  // "more" ends no line, so that line is cut and only the limit is expected; the 200,000-byte line
  // becomes kMaxLineBytes 'y', then "next".
  const std::vector<Case> cases = {
      {"crlf split across reads", {"ab\r", "\ncd"}, {"ab", "cd"}},
      {"newline alone in a read", {"ab", "\n", "\n"}, {"ab", ""}},
      {"limit plus crlf is whole", {limit + "\r\n", "z\n"}, {limit, "z"}},
      {"limit plus one is cut", {limit + "ab\nz"}, {limit, "z"}},
      {"limit then cr and more is cut", {limit + "\rmore\n"}, {limit, }},
      {"long line across reads", big, {std::string(kMaxLineBytes, 'y'), "next"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(streamChunks(c.chunks), c.lines);
  }
}

// With a capacity-0 queue already closed, streamOutput must still read all 1000 chunks to the end
// instead of stopping early.
TEST(StreamOutput, KeepsDrainingAfterTheQueueIsClosed) {
  auto queue = makeChannel<std::string>(0);
  queue->close();
  Chunks reader{std::vector<std::string>(1000, "line\n")};
  streamOutput(std::ref(reader), queue);
  EXPECT_EQ(reader.next, reader.chunks.size());
}

TEST(StreamOutput, StopsAtReadError) {
  auto queue = makeChannel<std::string>(8);
  int calls = 0;
  streamOutput(
      [&](std::span<char> buf) -> Result<std::size_t> {
        // The second call fails; the unterminated "p" read before it must still be delivered, and
        // no third read may follow.
        if (calls++ > 0) return fail("broken");
        buf[0] = 'p';
        return 1;
      },
      queue);
  queue->close();
  EXPECT_EQ(queue->receive(), "p");
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace otx::runner
