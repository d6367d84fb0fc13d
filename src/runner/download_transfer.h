#pragma once
// The parts of a runner download that sarvik_download.cpp shares with the
// system transfer behind it (libcurl in sarvik_download_posix.cpp, WinHTTP in
// sarvik_download_windows.cpp), which define initDownloads() and
// Download::attempt().

#include <cstdint>
#include <memory>
#include <string>

#include "base/error.h"
#include "platform/filesystem.h"

namespace otx::runner::transfer {

// The size of the .part an earlier attempt left; anything but a regular file
// of ours (a planted link, a FIFO, a folder) is removed and counts as none.
std::int64_t resumableSize(const std::string& path);
// The size of a regular file, 0 when there is none.
std::int64_t fileSize(const std::string& path);
void removeFile(const std::string& path);
// The .part to write: appended to when resuming (only a regular file of
// ours), else created new and exclusively, never through a link.
Result<std::unique_ptr<platform::OutputFile>> openPart(const std::string& path, bool resume);

}  // namespace otx::runner::transfer
