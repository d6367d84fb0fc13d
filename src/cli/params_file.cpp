#include "cli/params_file.h"

#include <spdlog/spdlog.h>

#include <filesystem>

#include "base/terminal_text.h"
#include "platform/filesystem.h"
#include "runner/shown_text.h"

namespace otx::cli {

const Error kNoArgumentsProvided("no arguments provided");
const Error kFileDoesNotExist("file does not exist");
const Error kErrorReadingFile("error reading file");

namespace {

Status osStat(const std::string& path, bool& missing) {
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  missing = st.type() == std::filesystem::file_type::not_found;
  if (ec && !missing) return fail("stat " + path + ": " + ec.message());
  if (missing) return fail("stat " + path + ": no such file or directory");
  return {};
}

// Only a regular file of a document's size: a device, a FIFO or a folder is
// refused at once, never read without end or waited on.
Result<std::string> osReadAll(const std::string& path) {
  return platform::readFile(path, platform::kDocumentFileLimit);
}

}  // namespace

ParamsFileSystem& paramsFileSystem() {
  static ParamsFileSystem fs{osStat, osReadAll};
  return fs;
}

Result<std::string> getParmsContent(const std::vector<std::string>& args) {
  if (args.empty()) return fail(kNoArgumentsProvided);
  const std::string& path = args.front();
  auto& fs = paramsFileSystem();

  bool missing = false;
  if (auto st = fs.stat(path, missing); !st && missing) {
    // The reason names the path as given: shown on one line, neutralised.
    spdlog::debug("file does not exist: {}", runner::shownText(singleLine(st.error().message())));
    return fail(kFileDoesNotExist);
  }
  auto bytes = fs.readAll(path);
  if (!bytes) {
    spdlog::debug("error reading file: {}", runner::shownText(singleLine(bytes.error().message())));
    return fail(kErrorReadingFile);
  }
  return bytes;
}

}  // namespace otx::cli
