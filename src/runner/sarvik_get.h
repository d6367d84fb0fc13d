#pragma once
// The wizard's download and installation tasks. Each runs on a background
// thread of its own, which owns the sending ends of the queues and is their
// only writer; the runner-installation screens read them. The queues have no
// capacity, so a task advances only as fast as its screen reads.
//
// Download: fractions in 0..1 every poll interval while the transfer runs,
// then exactly one end marker, 1 (success) or 5 (failure), then the progress
// queue is closed. Before a 5 the task puts why the download failed on its
// reason queue (capacity 1, so it never waits there): a short text from
// outside, to be neutralised before it is shown.
//
// Installation: for each command line, 0.9 on the progress queue, then one
// text on the output queue: the command's output when it succeeded, or a text
// beginning "Error installing sarvik" when it failed. After a failure the
// remaining command lines are not run (each depends on the one before, and
// the screen leaves on that text), and both queues are closed without the
// final 1. After the last command line succeeded: 1, then both queues close.

#include <chrono>
#include <memory>
#include <string>

#include "base/channel.h"
#include "base/error.h"
#include "runner/sarvik_download.h"
#include "runner/sarvik_settings.h"

namespace otx::runner::sarvik_get {

inline constexpr double kInstallStepMarker = 0.9;
inline constexpr double kDoneMarker = 1.0;
inline constexpr double kFailedMarker = 5.0;
inline constexpr std::chrono::milliseconds kPollInterval{500};

// Removes an installer package left in the working directory (a removal that
// fails is fatal) and prepares the download of a new one.
Result<std::shared_ptr<Download>> prepareDownload(const SarvikSettings& settings);

// Starts the download in the background and returns at once. `reason` must
// have room for one text.
void startSarvikDownload(ChannelPtr<double> progress, ChannelPtr<std::string> reason,
                         const SarvikSettings& settings = SarvikSettings::fromEnvironment(),
                         std::chrono::milliseconds pollInterval = kPollInterval);

// Starts the installation in the background and returns at once.
void startInstallSarvik(ChannelPtr<double> progress, ChannelPtr<std::string> output,
                        const SarvikSettings& settings = SarvikSettings::fromEnvironment());

}  // namespace otx::runner::sarvik_get
