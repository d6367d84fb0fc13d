/*
 * Builds the package download. Its finish step fetches the detached signature, on platforms that
 * use one, and runs the publisher check on the downloaded file before the download is reported
 * done. The file also checks, detects and deletes a package already present. Every deletion goes
 * through removeIfPresent, which treats a missing file as success.
 */
#include "runner/sarvik_package.h"

#include <algorithm>
#include <filesystem>

#include "platform/install_steps.h"
#include "platform/signature.h"

namespace otx::runner {
namespace {

// remove with an error_code reports a missing file as false without setting ec, so only real
// failures become errors.
Status removeIfPresent(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (ec) return fail("cannot remove " + path + ": " + ec.message());
  return {};
}

// A detached signature is a few hundred bytes: anything near this is not one.
constexpr std::int64_t kSignatureMaxBytes = std::int64_t{1} << 20;

Status verify(const SarvikSettings& settings, const std::string& package) {
  const std::string signature =
      platform::runnerUsesDetachedSignature() ? settings.signatureName() : std::string();
  return platform::verifyPublisher(package, signature, settings.publisherCheck());
}

}  // namespace

Result<std::shared_ptr<Download>> preparePackageDownload(const SarvikSettings& settings) {
  DownloadRequest request;
  request.url = settings.downloadUrl;
  request.destination = settings.packageName;
  request.caBundle = settings.caBundle;
  request.limits = settings.downloadLimits;
  // settings is captured by copy, so the callback does not depend on the caller's object still
  // existing when it runs.
  request.finish = [settings](const std::string& part) -> Status {
    if (platform::runnerUsesDetachedSignature()) {
      // A signature left by an earlier attempt is never trusted to match.
      if (auto removed = removeIfPresent(settings.signatureName()); !removed) return removed;
      DownloadLimits sigLimits = settings.downloadLimits;
      // The signature gets the tighter of the two caps; with the 4 GiB default that is 1 MiB.
      sigLimits.maxBytes = std::min(sigLimits.maxBytes, kSignatureMaxBytes);
      auto sig = Download::prepare(
          {settings.signatureUrl(), settings.signatureName(), settings.caBundle, {}, sigLimits});
      if (!sig) return failWrap("error downloading the signature", sig.error());
      if (auto fetched = (*sig)->run(); !fetched) {
        return failWrap("error downloading the signature", fetched.error());
      }
    }
    // The check runs on `part`, the downloaded file the callback is handed; a failure also deletes
    // the fetched signature.
    if (auto checked = verify(settings, part); !checked) {
      (void)removeIfPresent(settings.signatureName());
      return checked;
    }
    return {};
  };
  return Download::prepare(std::move(request));
}

bool packageExists(const SarvikSettings& settings) {
  // Only a regular file counts (a link is not followed); anything else in its
  // place is removed before a download.
  std::error_code ec;
  // On error symlink_status yields a type other than regular, so the answer is false.
  return std::filesystem::symlink_status(settings.packageName, ec).type() == std::filesystem::file_type::regular;
}

Status checkExistingPackage(const SarvikSettings& settings) {
  if (auto checked = verify(settings, settings.packageName); !checked) {
    (void)removePackage(settings);
    return checked;
  }
  return {};
}

Status removePackage(const SarvikSettings& settings) {
  if (auto removed = removeIfPresent(settings.packageName); !removed) return removed;
  // A signature is deleted only on platforms that use one.
  if (platform::runnerUsesDetachedSignature()) return removeIfPresent(settings.signatureName());
  return {};
}

}  // namespace otx::runner
