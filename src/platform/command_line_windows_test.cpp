// The quoting checked against the system's own splitter: whatever goes in
// comes back out of CommandLineToArgvW as the same arguments.
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_line.h"

namespace otx::platform {
namespace {

std::wstring wide(const std::string& text) {
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::vector<std::wstring> splitBySystem(const std::string& line) {
  int count = 0;
  LPWSTR* argv = ::CommandLineToArgvW(wide(line).c_str(), &count);
  std::vector<std::wstring> out(argv, argv + count);
  ::LocalFree(argv);
  return out;
}

TEST(QuoteCommandLineOnWindows, TheSystemSplitsItBackUnchanged) {
  const std::vector<std::string> args = {
      "plan", "", " ", "my plan", R"(say "hi")", R"(")", R"("")", R"(C:\Program Files\)", "a b\\\\",
      R"(a\"b)", R"(a\\"b)", R"(\\server\share\)", "tab\there", "Ünïcødé folder", R"(--label="x y")",
  };
  const auto split = splitBySystem(quoteCommandLine(R"(C:\Program Files\sarvik.exe)", args));
  ASSERT_EQ(split.size(), args.size() + 1);
  EXPECT_EQ(split[0], L"C:\\Program Files\\sarvik.exe");
  for (std::size_t i = 0; i < args.size(); ++i) {
    EXPECT_EQ(split[i + 1], wide(args[i])) << "argument " << i << ": " << args[i];
  }
}

}  // namespace
}  // namespace otx::platform
