// The headless driver is what every widget and screen test stands on, so its
// own behaviour is pinned here: command unpacking, the fake clock, quit.
#include <gtest/gtest.h>

#include "support/headless.h"

namespace otx::tea {
namespace {

using namespace std::chrono_literals;
using testing::Headless;

struct Said {
  std::string text;
};
Cmd say(std::string s) { return send(Said{std::move(s)}); }

// A spinner-like widget: each tick advances a frame and schedules the next
// one, tagged so that a stale tick is ignored.
struct Ticker {
  int frame = 0;
  int tag = 0;
  std::vector<std::string> heard;
  struct TickMsg {
    int tag;
  };
  Cmd schedule() {
    return tick(100ms, [t = tag](auto) { return Msg(TickMsg{t}); });
  }
  Cmd init() { return schedule(); }
  Next update(const Msg& msg) {
    if (auto* t = std::any_cast<TickMsg>(&msg)) {
      if (t->tag != tag) return stay();
      ++frame;
      return stay(schedule());
    }
    if (auto* s = std::any_cast<Said>(&msg)) {
      heard.push_back(s->text);
      if (s->text == "restart") {
        ++tag;  // the pending tick is now stale
        return stay(schedule());
      }
      if (s->text == "quit") return stay(quit());
    }
    return stay();
  }
  std::string view() const { return "\x1b[1mframe\x1b[0m " + std::to_string(frame); }
};

TEST(Cmd, BatchAndSequenceDropEmptyCommands) {
  EXPECT_FALSE(batch({}));
  EXPECT_FALSE(sequence({Cmd{}, Cmd{}}));
  auto only = batch({Cmd{}, say("one")});
  ASSERT_TRUE(only);
  auto msg = only();
  ASSERT_NE(std::any_cast<Said>(&msg), nullptr);  // the command itself, not a batch of one
  auto two = batch({say("a"), Cmd{}, say("b")})();
  ASSERT_NE(std::any_cast<BatchMsg>(&two), nullptr);
  EXPECT_EQ(std::any_cast<BatchMsg>(&two)->cmds.size(), 2u);
  EXPECT_NE(asTick(tick(1s, [](auto) { return Msg{}; })), nullptr);
  EXPECT_EQ(asTick(say("x")), nullptr);
}

TEST(Headless, TicksWaitForTheFakeClock) {
  Headless<Ticker> h(Ticker{});
  h.init();
  EXPECT_EQ(h.view(), "frame 0");  // styling stripped
  EXPECT_EQ(h.pendingTicks(), 1u);
  h.advance(99ms);
  EXPECT_EQ(h.model().frame, 0);
  h.advance(1ms);
  EXPECT_EQ(h.model().frame, 1);
  h.advance(1s);  // ten more ticks fall due on the way
  EXPECT_EQ(h.model().frame, 11);
  h.tick();
  EXPECT_EQ(h.model().frame, 12);
  EXPECT_EQ(h.pendingTicks(), 1u);
}

TEST(Headless, StaleTickIsIgnoredAfterRestart) {
  Headless<Ticker> h(Ticker{});
  h.init().send(Said{"restart"});
  EXPECT_EQ(h.pendingTicks(), 2u);
  h.tick();  // both fire; only the current one counts and reschedules
  EXPECT_EQ(h.model().frame, 1);
  EXPECT_EQ(h.pendingTicks(), 1u);
}

TEST(Headless, SequenceHandlesEachMessageBeforeTheNextAndQuitIsRecorded) {
  struct Seq {
    std::vector<std::string> log;
    Cmd init() { return sequence({say("1"), batch({say("2a"), say("2b")}), say("3"), quit()}); }
    Next update(const Msg& msg) {
      if (auto* s = std::any_cast<Said>(&msg)) {
        log.push_back(s->text);
        if (s->text == "1") return stay(say("reply to 1"));
      }
      return stay();
    }
    std::string view() const { return ""; }
  };
  Headless<Model> h(Model(Seq{}));
  h.init();
  EXPECT_TRUE(h.quitRequested());
  auto log = h.model().as<Seq>()->log;
  // "3" comes after "1"; the reply to "1" is queued before the sequence moves on.
  auto pos = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) - log.begin(); };
  EXPECT_EQ(log.size(), 5u);
  EXPECT_LT(pos("1"), pos("3"));
  EXPECT_LT(pos("reply to 1"), pos("3"));
  EXPECT_LT(pos("2a"), static_cast<long>(log.size()));
  EXPECT_EQ(h.deliveredOf<Said>().size(), 5u);
}

// A run screen hands over to an outcome screen of another type; the outcome
// counts its copies, so a replacement that is cloned on the way shows.
struct Outcome {
  static inline int copies = 0;
  std::vector<std::string> heard;
  Outcome() = default;
  Outcome(const Outcome& o) : heard(o.heard) { ++copies; }
  Outcome(Outcome&&) = default;
  Outcome& operator=(const Outcome&) = default;
  Cmd init() { return {}; }
  Next update(const Msg& msg) {
    if (auto* s = std::any_cast<Said>(&msg)) heard.push_back(s->text);
    return quit();  // a command converts to "keep this model, run it"
  }
  std::string view() const { return "outcome"; }
};
struct RunScreen {
  Cmd init() { return {}; }
  Next update(const Msg& msg) {
    if (auto* s = std::any_cast<Said>(&msg); s && s->text == "done") {
      return replaceWith(Outcome{}, say("for the outcome"));
    }
    return {};
  }
  std::string view() const { return "running"; }
};

TEST(Headless, ReplacementOfAnotherTypeTakesOverWithoutACopy) {
  Outcome::copies = 0;
  Headless<RunScreen> h(RunScreen{});
  h.send(Said{"not yet"});
  EXPECT_EQ(h.view(), "running");
  EXPECT_FALSE(h.quitRequested());
  h.send(Said{"done"});
  EXPECT_EQ(h.view(), "outcome");
  EXPECT_EQ(h.as<RunScreen>(), nullptr);
  ASSERT_NE(h.as<Outcome>(), nullptr);
  // The replacement's command reached the new model, whose answer was a quit.
  EXPECT_EQ(h.as<Outcome>()->heard, std::vector<std::string>{"for the outcome"});
  EXPECT_TRUE(h.quitRequested());
  EXPECT_EQ(Outcome::copies, 0);
  EXPECT_THROW((void)h.model(), std::logic_error);
}

TEST(Headless, CollectMessagesUnpacksAndFiresTicksOnce) {
  auto msgs = testing::collectMessages(
      batch({say("a"), sequence({tick(1h, [](auto) { return Msg(Said{"tick"}); }), say("b")}),
             Cmd([] { return Msg{}; })}));
  std::vector<std::string> texts;
  for (auto& m : msgs) texts.push_back(std::any_cast<Said>(m).text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "tick", "b"}));
}

}  // namespace
}  // namespace otx::tea
