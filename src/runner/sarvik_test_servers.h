#pragma once
// Test helpers for the runner download and installation tests: the signed
// package fixture, the loopback HTTPS server and proxy of tests/servers,
// a temporary working directory and scoped environment variables.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/env.h"
#include "platform/process.h"
#include "runner/sarvik_settings.h"
#include "support/scoped_env.h"

namespace otx::runner::testing {

namespace fs = std::filesystem;

inline fs::path serversDir() {
  if (auto src = platform::getEnv("OTX_SOURCE_DIR"); src && !src->empty()) {
    return fs::path(*src) / "tests" / "servers";
  }
  return fs::path(__FILE__).parent_path().parent_path().parent_path() / "tests" / "servers";
}

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline fs::path makeTempDir(const std::string& prefix) {
  std::random_device rd;
  for (int i = 0; i < 100; ++i) {
    fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(rd()));
    if (fs::create_directory(dir)) return dir;
  }
  throw std::runtime_error("cannot make a temporary folder");
}

using otx::testing::ScopedEnv;

// A fresh temporary folder that is the working directory for the scope.
class TempWorkdir {
 public:
  TempWorkdir() : saved_(fs::current_path()), dir_(makeTempDir("otx-sarvik-")) { fs::current_path(dir_); }
  ~TempWorkdir() {
    std::error_code ec;
    fs::current_path(saved_, ec);
    fs::remove_all(dir_, ec);
  }
  const fs::path& path() const { return dir_; }

 private:
  fs::path saved_;
  fs::path dir_;
};

// The signed package fixture (make_fixture.py), made once per build folder.
struct PackageFixture {
  fs::path dir;
  fs::path www;
  fs::path keyring;
  std::string packageName = "tolvane-sarvik-x64-latest.tar.gz";
  std::string version = "4.2.0";
};

inline const PackageFixture& packageFixture() {
  static const PackageFixture fixture = [] {
    auto bin = platform::getEnv("OTX_BINARY_DIR");
    fs::path base = bin && !bin->empty() ? fs::path(*bin) : fs::temp_directory_path();
    fs::path dir = base / "sarvik-test-fixture-v1";
    if (!fs::exists(dir / "keyring.gpg")) {
      // Made aside and renamed, so test processes running side by side never
      // see half a fixture.
      fs::path tmp = makeTempDir("otx-sarvik-fixture-");
      auto made = platform::runCollect("python3", {(serversDir() / "make_fixture.py").string(), "--out",
                                                   tmp.string()});
      if (!made || made->exitCode != 0) throw std::runtime_error("make_fixture.py failed");
      std::error_code ec;
      fs::rename(tmp, dir, ec);
      if (ec) fs::remove_all(tmp, ec);
    }
    PackageFixture f;
    f.dir = dir;
    f.www = dir / "www";
    f.keyring = dir / "keyring.gpg";
    return f;
  }();
  return fixture;
}

// One of the Python servers, killed and reaped when the handle goes.
class BackgroundServer {
 public:
  BackgroundServer(const std::string& script, std::vector<std::string> args, const fs::path& dir)
      : portFile_(dir / (script + ".port")), log_(dir / (script + ".log")) {
    args.insert(args.begin(), (serversDir() / script).string());
    args.insert(args.end(), {"--port-file", portFile_.string(), "--log", log_.string()});
    process_ = std::make_unique<platform::Process>(platform::ProcessOptions{"python3", args, {}});
    process_->setStdout(platform::OutputMode::kDiscard);
    if (!process_->start()) throw std::runtime_error("cannot start " + script);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(portFile_)) {
      if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error(script + " did not start");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    port_ = std::stoi(readFile(portFile_));
  }
  ~BackgroundServer() {
    (void)process_->kill();
    (void)process_->wait();
  }
  int port() const { return port_; }
  std::string log() const { return readFile(log_); }

 private:
  fs::path portFile_;
  fs::path log_;
  std::unique_ptr<platform::Process> process_;
  int port_ = 0;
};

// The HTTPS file server over the fixture's www folder; its certificate is
// made in `dir` and is the CA file the downloads trust.
class HttpsServer : public BackgroundServer {
 public:
  explicit HttpsServer(const fs::path& dir)
      : BackgroundServer("https_file_server.py",
                         {"--root", packageFixture().www.string(), "--cert-dir", dir.string()}, dir),
        caFile_((dir / "cert.pem").string()) {}
  std::string url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port()) + "/" + path;
  }
  const std::string& caFile() const { return caFile_; }

  // Settings that download `urlPath` from this server and check it against the
  // fixture's keyring.
  SarvikSettings settingsFor(const std::string& urlPath) const {
    SarvikSettings s;
    s.packageName = packageFixture().packageName;
    s.downloadUrl = url(urlPath);
    s.keyring = packageFixture().keyring.string();
    s.caBundle = caFile();
    return s;
  }

 private:
  std::string caFile_;
};

// No proxy from the outside environment reaches the loopback tests.
class NoProxies {
  ScopedEnv a{"http_proxy", std::nullopt}, b{"https_proxy", std::nullopt}, c{"HTTPS_PROXY", std::nullopt},
      d{"all_proxy", std::nullopt}, e{"ALL_PROXY", std::nullopt}, f{"no_proxy", std::nullopt},
      g{"NO_PROXY", std::nullopt};
};

}  // namespace otx::runner::testing
