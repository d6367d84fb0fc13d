#include "tea/program.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "base/countdown.h"
#include "platform/pty.h"
#include "platform/tty.h"

namespace otx::tea {
namespace {

using namespace std::chrono_literals;

// What a model saw, shared by its copies.
struct Journal {
  std::mutex mu;
  std::vector<std::string> events;
  void add(std::string e) {
    std::lock_guard lock(mu);
    events.push_back(std::move(e));
  }
  std::vector<std::string> all() {
    std::lock_guard lock(mu);
    return events;
  }
};

struct Text {
  std::string value;
};

// A model whose behaviour is given by functions, recording every text and key.
struct Probe {
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  std::function<Cmd()> onInit;
  std::function<Cmd(const std::string&)> onEvent;
  int seen = 0;

  Cmd init() { return onInit ? onInit() : Cmd{}; }
  Next update(const Msg& msg) {
    std::string e;
    if (auto* t = std::any_cast<Text>(&msg)) e = t->value;
    else if (auto* k = std::any_cast<KeyMsg>(&msg)) e = (k->paste ? "paste:" : "key:") + k->key;
    else if (std::any_cast<WindowSizeMsg>(&msg)) e = "size";
    else return stay();
    ++seen;
    journal->add(e);
    return stay(onEvent ? onEvent(e) : Cmd{});
  }
  std::string view() const { return "seen " + std::to_string(seen); }
};

Cmd say(std::string s) { return send(Text{std::move(s)}); }

// Options for a run without a terminal: input from a pipe, drawing nowhere.
struct PipeRig {
  platform::PipeFds in = *platform::openPipe();
  ~PipeRig() {
    platform::closeFd(in.readFd);
    platform::closeFd(in.writeFd);
  }
  ProgramOptions options() {
    ProgramOptions o;
    o.inputFd = in.readFd;
    o.outputFd = -1;
    o.renderer = std::make_unique<NullRenderer>();
    return o;
  }
  void type(std::string_view bytes) { ASSERT_TRUE(platform::writeAll(in.writeFd, bytes)); }
};

TEST(Program, SequenceWaitsForEachMessageAndBatchRunsConcurrently) {
  Probe p;
  auto meet = std::make_shared<Countdown>(2);
  // Both halves of the batch wait for each other: they finish only when they
  // run at the same time. The sequence's slow first step must still come first.
  auto half = [meet](std::string name) -> Cmd {
    return [meet, name] {
      meet->arriveAndWait();
      return Msg(Text{name});
    };
  };
  p.onInit = [&] {
    return batch({sequence({[] {
                              std::this_thread::sleep_for(30ms);
                              return Msg(Text{"s1"});
                            },
                            say("s2"), tick(5ms, [](auto) { return Msg(Text{"s3"}); })}),
                  half("b1"), half("b2")});
  };
  p.onEvent = [&, n = std::make_shared<int>(0)](const std::string&) {
    return ++*n == 5 ? quit() : Cmd{};
  };
  PipeRig rig;
  Program prog(p, rig.options());
  auto result = prog.run();
  ASSERT_TRUE(result) << result.error().message();
  auto ev = p.journal->all();
  ASSERT_EQ(ev.size(), 5u);
  std::vector<std::string> seq;
  for (auto& e : ev) {
    if (e.starts_with("s")) seq.push_back(e);
  }
  EXPECT_EQ(seq, (std::vector<std::string>{"s1", "s2", "s3"}));
  EXPECT_NE(std::find(ev.begin(), ev.end(), "b1"), ev.end());
  EXPECT_NE(std::find(ev.begin(), ev.end(), "b2"), ev.end());
  EXPECT_EQ(result->as<Probe>()->seen, 5);
}

TEST(Program, KeysFromInputAndMessagesFromOtherThreads) {
  Probe p;
  constexpr int kSent = 200;
  std::atomic<int> texts = 0;
  p.onEvent = [&](const std::string& e) -> Cmd {
    if (e == "t") ++texts;
    return e == "key:q" ? quit() : Cmd{};
  };
  PipeRig rig;
  Program prog(p, rig.options());
  auto h = prog.handle();
  std::thread sender([&] {
    while (!h.running()) std::this_thread::yield();
    for (int i = 0; i < kSent; ++i) h.send(Text{"t"});
    // Keys after all texts: "q" is the last key, and the texts are queued before it.
    rig.type("a\x1b[A\x1b[200~pasted\x1b[201~\xc3\xa9q");
  });
  auto result = prog.run();
  sender.join();
  ASSERT_TRUE(result) << result.error().message();
  std::vector<std::string> keys;
  for (auto& e : p.journal->all()) {
    if (!e.starts_with("t")) keys.push_back(e);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"key:a", "key:up", "paste:pasted", "key:\xc3\xa9", "key:q"}));
  EXPECT_EQ(texts.load(), kSent);
  EXPECT_FALSE(h.running());
  h.send(Text{"late"});  // after the end: dropped, no crash
}

// A screen that asks for its data when a key moves it on must have the answer
// before the next key, however fast the keys come: typed ahead (or pasted),
// keys arrive together, and a data answer that came after them would undo
// what they did.
TEST(Program, MessagesFromAnUpdateComeBeforeTheNextKey) {
  Probe p;
  p.onEvent = [](const std::string& e) -> Cmd {
    if (e == "key:q") return quit();
    if (e.starts_with("key:")) return sequence({say("asked " + e.substr(4)), batch({say("answer"), say("more")})});
    return {};
  };
  PipeRig rig;
  rig.type("abq");  // one read: the three keys reach the loop together
  Program prog(p, rig.options());
  auto result = prog.run();
  ASSERT_TRUE(result) << result.error().message();
  EXPECT_EQ(p.journal->all(), (std::vector<std::string>{"key:a", "asked a", "answer", "more", "key:b", "asked b",
                                                        "answer", "more", "key:q"}));
}

TEST(Program, FilterSeesEveryMessageAndCanDropOrReplaceThem) {
  Probe p;
  p.onInit = [] { return batch({say("keep"), say("drop"), say("swap")}); };
  p.onEvent = [n = std::make_shared<int>(0)](const std::string&) {
    return ++*n == 2 ? quit() : Cmd{};
  };
  auto quitsSeen = std::make_shared<int>(0);
  PipeRig rig;
  auto opts = rig.options();
  opts.filter = [quitsSeen](const Model& m, Msg msg) -> Msg {
    EXPECT_NE(m.as<Probe>(), nullptr);
    if (std::any_cast<QuitMsg>(&msg)) {
      // The first quit is refused; the model asks again on its next message.
      return ++*quitsSeen == 1 ? Msg{} : msg;
    }
    if (auto* t = std::any_cast<Text>(&msg)) {
      if (t->value == "drop") return Msg{};
      if (t->value == "swap") return Text{"swapped"};
    }
    return msg;
  };
  Program prog(p, std::move(opts));
  auto h = prog.handle();
  std::thread later([&] {
    while (p.journal->all().size() < 2) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(5ms);
    h.quit();
  });
  auto result = prog.run();
  later.join();
  ASSERT_TRUE(result);
  auto ev = p.journal->all();
  std::sort(ev.begin(), ev.end());
  EXPECT_EQ(ev, (std::vector<std::string>{"keep", "swapped"}));
  EXPECT_EQ(*quitsSeen, 2);
}

TEST(Program, ThrowingCommandOrUpdateEndsTheRunWithAnError) {
  {
    Probe p;
    p.onInit = []() -> Cmd { return [] () -> Msg { throw std::runtime_error("boom"); }; };
    PipeRig rig;
    Program prog(p, rig.options());
    auto result = prog.run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "command failed: boom");
  }
  {
    Probe p;
    p.onInit = [] { return say("x"); };
    p.onEvent = [](const std::string&) -> Cmd { throw std::logic_error("bad state"); };
    PipeRig rig;
    Program prog(p, rig.options());
    auto result = prog.run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message(), "model failed: bad state");
  }
}

TEST(Program, QuitsWhileCommandsAreBlocked) {
  auto release = std::make_shared<std::promise<void>>();
  auto released = release->get_future().share();
  auto finished = std::make_shared<std::atomic<int>>(0);
  Probe p;
  p.onInit = [&] {
    std::vector<Cmd> blocked;
    for (int i = 0; i < 3; ++i) {
      blocked.push_back([released, finished] {
        released.wait();
        ++*finished;
        return Msg(Text{"too late"});
      });
    }
    blocked.push_back(say("started"));
    return batch(std::move(blocked));
  };
  p.onEvent = [](const std::string& e) { return e == "started" ? quit() : Cmd{}; };
  PipeRig rig;
  Program prog(p, rig.options());
  auto result = prog.run();  // returns although three commands still wait
  ASSERT_TRUE(result);
  EXPECT_EQ(*finished, 0);
  EXPECT_EQ(p.journal->all(), std::vector<std::string>{"started"});
  release->set_value();  // let the abandoned threads end; their messages go nowhere
}

TEST(Program, OutputThatIsNotATerminalIsRefusedUnlessARendererIsGiven) {
  auto out = *platform::openPipe();
  Probe p;
  p.onInit = [] { return say("x"); };
  p.onEvent = [](const std::string& e) { return e == "x" ? quit() : Cmd{}; };
  ProgramOptions o;
  o.inputFd = -1;
  o.outputFd = out.writeFd;
  o.fallbackWidth = 40;
  o.fallbackHeight = 10;
  o.altScreen = true;
  Program prog(p, std::move(o));
  auto result = prog.run();
  platform::closeFd(out.writeFd);
  ASSERT_FALSE(result);
  EXPECT_NE(result.error().message().find("not a terminal"), std::string::npos);
  std::string written;
  char buf[4096];
  while (auto n = platform::readSome(out.readFd, buf, sizeof buf)) {
    if (*n == 0) break;
    written.append(buf, *n);
  }
  platform::closeFd(out.readFd);
  EXPECT_EQ(written, "");  // no frame, no mode switch
  EXPECT_TRUE(p.journal->all().empty());
}

TEST(Program, ReplacementModelTakesOver) {
  struct Second {
    Cmd init() { return {}; }
    Next update(const Msg& msg) { return stay(std::any_cast<Text>(&msg) ? quit() : Cmd{}); }
    std::string view() const { return "second"; }
  };
  struct First {
    Cmd init() { return say("go"); }
    Next update(const Msg& msg) {
      if (std::any_cast<Text>(&msg)) return replaceWith(Second{}, say("again"));
      return stay();
    }
    std::string view() const { return "first"; }
  };
  PipeRig rig;
  Program prog(First{}, rig.options());
  auto result = prog.run();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->view(), "second");
}

}  // namespace
}  // namespace otx::tea
