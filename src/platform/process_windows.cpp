// Child processes on Windows: CreateProcessW with a command line quoted so
// that the child's argument parser (CommandLineToArgvW rules) gets back exactly
// the argument vector given, and an explicit list of the handles it inherits.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/command_line.h"
#include "platform/command_lookup.h"
#include "platform/process.h"
#include "platform/process_streams.h"

namespace otx::platform {
namespace {

std::string lastErrorText() {
  return std::system_category().message(static_cast<int>(::GetLastError()));
}

std::wstring widen(const std::string& text) {
  if (text.empty()) return {};
  int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

bool endsWithNoCase(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) return false;
  }
  return true;
}

void closeHandle(HANDLE& h) {
  if (h != nullptr && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  h = nullptr;
}

HANDLE openNul(DWORD access) {
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  return ::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

// ---- InputPipe ----

void InputPipe::close() {
  if (handle_ != kClosed) {
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = kClosed;
  }
}

Result<std::size_t> InputPipe::read(std::span<char> buf) {
  if (handle_ == kClosed) return fail("read from a closed pipe");
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(buf.size(), 1u << 30));
  if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), buf.data(), want, &got, nullptr)) {
    // Every writer closed its end: the end of the stream.
    if (::GetLastError() == ERROR_BROKEN_PIPE) return std::size_t{0};
    return fail("read from pipe: " + lastErrorText());
  }
  return static_cast<std::size_t>(got);
}

Result<std::optional<std::size_t>> InputPipe::readFor(std::span<char> buf, std::chrono::milliseconds timeout) {
  if (handle_ == kClosed) return fail("read from a closed pipe");
  // Anonymous pipes cannot be waited on: look every few milliseconds.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    DWORD available = 0;
    if (!::PeekNamedPipe(reinterpret_cast<HANDLE>(handle_), nullptr, 0, nullptr, &available, nullptr)) {
      if (::GetLastError() == ERROR_BROKEN_PIPE) return std::optional<std::size_t>(std::size_t{0});
      return fail("read from pipe: " + lastErrorText());
    }
    if (available > 0) break;
    if (std::chrono::steady_clock::now() >= deadline) return std::optional<std::size_t>();
    ::Sleep(10);
  }
  auto got = read(buf);
  if (!got) return fail(got.error());
  return std::optional<std::size_t>(*got);
}

// ---- Process ----

Result<ChildPipe> createChildPipe() {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, FALSE};
  if (!::CreatePipe(&readEnd, &writeEnd, &sa, 0)) return fail("create pipe: " + lastErrorText());
  // Only the child's end is inheritable, and only by the child it is listed for.
  ::SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return ChildPipe{InputPipe(reinterpret_cast<std::intptr_t>(readEnd)), reinterpret_cast<std::intptr_t>(writeEnd)};
}

void closeChildEnd(std::intptr_t& end) {
  if (end != ProcessStreams::kNone) {
    HANDLE handle = reinterpret_cast<HANDLE>(end);
    closeHandle(handle);
  }
  end = ProcessStreams::kNone;
}

struct Process::Impl {
  ProcessOptions options;
  ProcessStreams streams;
  PROCESS_INFORMATION info{};
  // With ownGroup: the job the child and its descendants run in; closing the
  // last handle ends them all.
  HANDLE job = nullptr;
  bool isStarted = false;
  std::mutex mu;
  bool ended = false;
  bool waitCalled = false;

  ~Impl() {
    streams.closeChildEnds();
    closeHandle(info.hProcess);
    closeHandle(info.hThread);
    closeHandle(job);
  }
};

Process::Process(ProcessOptions options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }
Process::Process(Process&&) noexcept = default;
Process& Process::operator=(Process&&) noexcept = default;

Process::~Process() {
  if (!impl_ || !impl_->isStarted) return;
  std::lock_guard lock(impl_->mu);
  if (impl_->ended || impl_->waitCalled) return;
  ::TerminateProcess(impl_->info.hProcess, 128 + 9);
  ::WaitForSingleObject(impl_->info.hProcess, INFINITE);
  impl_->ended = true;
}

ProcessStreams& streamsOf(Process::Impl& impl) { return impl.streams; }

bool Process::started() const { return impl_ && impl_->isStarted; }

long Process::id() const { return started() ? static_cast<long>(impl_->info.dwProcessId) : -1; }

Status Process::start() {
  Impl& im = *impl_;
  if (im.isStarted) return fail("process already started");
  struct ChildEndsCloser {
    Impl& im;
    ~ChildEndsCloser() { im.streams.closeChildEnds(); }
  } closer{im};

  auto path = lookPath(im.options.program);
  if (!path) return fail(path.error());
  // Batch files run through cmd.exe, whose own parsing of the arguments could
  // turn data into commands; the program never starts them with arguments.
  if (endsWithNoCase(*path, ".bat") || endsWithNoCase(*path, ".cmd"))
    return fail("start " + im.options.program + ": batch files are not started");

  HANDLE nulIn = openNul(GENERIC_READ);
  HANDLE nulOut = nullptr;
  auto pick = [&](OutputMode mode, std::intptr_t pipe, DWORD stdId) -> HANDLE {
    if (mode == OutputMode::kPipe && pipe != ProcessStreams::kNone) return reinterpret_cast<HANDLE>(pipe);
    if (mode == OutputMode::kDiscard) {
      if (!nulOut) nulOut = openNul(GENERIC_WRITE);
      return nulOut;
    }
    return ::GetStdHandle(stdId);
  };
  HANDLE out = pick(im.streams.outMode, im.streams.outWrite, STD_OUTPUT_HANDLE);
  HANDLE err = pick(im.streams.errMode, im.streams.errWrite, STD_ERROR_HANDLE);

  // The child inherits exactly these handles and no other.
  std::vector<HANDLE> inherit;
  for (HANDLE h : {nulIn, out, err}) {
    if (h == nullptr || h == INVALID_HANDLE_VALUE) continue;
    if (std::find(inherit.begin(), inherit.end(), h) == inherit.end()) inherit.push_back(h);
  }
  SIZE_T attrSize = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &attrSize);
  std::vector<char> attrBuf(attrSize);
  auto attrs = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attrBuf.data());
  ::InitializeProcThreadAttributeList(attrs, 1, 0, &attrSize);
  ::UpdateProcThreadAttribute(attrs, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherit.data(),
                              inherit.size() * sizeof(HANDLE), nullptr, nullptr);

  STARTUPINFOEXW si{};
  si.StartupInfo.cb = sizeof(si);
  si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  si.StartupInfo.hStdInput = nulIn;
  si.StartupInfo.hStdOutput = out;
  si.StartupInfo.hStdError = err;
  si.lpAttributeList = attrs;

  std::wstring commandLine = widen(quoteCommandLine(im.options.program, im.options.args));
  const std::wstring app = widen(*path);
  const std::wstring dir = widen(im.options.workdir);

  DWORD creation = EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT;
  // The job's only handle is ours and it kills on close: when this process
  // ends, however it ends, the system closes the handle and ends the job.
  const bool inJob = im.options.ownGroup || im.options.endWithParent;
  if (inJob) {
    im.job = ::CreateJobObjectW(nullptr, nullptr);
    if (im.job != nullptr) {
      JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
      limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
      ::SetInformationJobObject(im.job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    // Suspended until it is in the job, so nothing it starts escapes.
    creation |= CREATE_SUSPENDED;
    if (im.options.ownGroup) creation |= CREATE_NEW_PROCESS_GROUP;
  }
  BOOL ok = ::CreateProcessW(app.c_str(), commandLine.data(), nullptr, nullptr, TRUE, creation, nullptr,
                             dir.empty() ? nullptr : dir.c_str(), &si.StartupInfo, &im.info);
  const std::string why = ok ? std::string() : lastErrorText();
  ::DeleteProcThreadAttributeList(attrs);
  closeHandle(nulIn);
  closeHandle(nulOut);
  if (!ok) return fail("start " + im.options.program + ": " + why);
  if (inJob) {
    const bool assigned = im.job != nullptr && ::AssignProcessToJobObject(im.job, im.info.hProcess);
    if (!assigned && im.options.endWithParent) {
      // Outside the job nothing would end it with us: it does not run.
      const std::string reason = lastErrorText();
      ::TerminateProcess(im.info.hProcess, 1);
      ::WaitForSingleObject(im.info.hProcess, INFINITE);
      closeHandle(im.info.hProcess);
      closeHandle(im.info.hThread);
      closeHandle(im.job);
      return fail("start " + im.options.program + ": job object: " + reason);
    }
    ::ResumeThread(im.info.hThread);
  }
  im.isStarted = true;
  return {};
}

Result<int> Process::wait() {
  Impl& im = *impl_;
  if (!im.isStarted) return fail("process not started");
  {
    std::lock_guard lock(im.mu);
    if (im.waitCalled) return fail("process already waited for");
    im.waitCalled = true;
  }
  if (::WaitForSingleObject(im.info.hProcess, INFINITE) != WAIT_OBJECT_0) return fail("wait: " + lastErrorText());
  DWORD code = 0;
  if (!::GetExitCodeProcess(im.info.hProcess, &code)) return fail("wait: " + lastErrorText());
  std::lock_guard lock(im.mu);
  im.ended = true;
  return static_cast<int>(code);
}

Status Process::kill() {
  Impl& im = *impl_;
  if (!im.isStarted) return fail("process not started");
  std::lock_guard lock(im.mu);
  if (im.ended) return fail("process already ended");
  // The same code a POSIX child killed with SIGKILL reports.
  if (!::TerminateProcess(im.info.hProcess, 128 + 9)) return fail("kill: " + lastErrorText());
  return {};
}

Status Process::signalGroup(int) { return killGroup(); }

Status Process::killGroup() {
  Impl& im = *impl_;
  if (!im.isStarted || im.job == nullptr) return fail("process has no group of its own");
  if (!::TerminateJobObject(im.job, 128 + 9)) return fail("kill group: " + lastErrorText());
  return {};
}

long currentProcessId() { return static_cast<long>(::GetCurrentProcessId()); }

std::size_t maxArgumentBytes() {
  // The whole command line holds at most 32,767 characters; leave room for the
  // program and the other arguments.
  return 30000;
}

}  // namespace otx::platform
