#pragma once
// The infrastructure summary: what the summary plan reports about the current
// installation, read from the one JSON result line the runner prints.

#include <string>
#include <vector>

#include "base/error.h"

namespace otx::runner {

// The summary plan's task output. Absent or null keys leave a field empty
// (empty text, empty list, false).
struct InfraSummary {
  std::string qxVersion;               // "qx_version"
  std::string primaryHost;             // "primary_host"
  std::string primaryReplica;          // "replica_host"
  std::vector<std::string> compilers;  // "compilers"
  std::string databaseHost;            // "primary_postgresql_host"
  std::string databaseReplica;         // "replica_postgresql_host"
  bool convertRequired = false;        // "convert_required"

  bool operator==(const InfraSummary&) const = default;
};

// One record of the runner's JSON result: one per target.
struct LogJson {
  std::string target;  // "target"
  std::string action;  // "action"
  std::string object;  // "object"
  std::string status;  // "status": "success" when the task succeeded
  InfraSummary value;  // "value"

  bool operator==(const LogJson&) const = default;
};

inline const Error kExpectedSingleObject{"expected get infra summary to return a single object"};

inline constexpr std::string_view kInfraSummaryPlan = "installer::get_infra_summary";

// The runner arguments of the summary query on `target`, followed by the
// caller's access arguments.
std::vector<std::string> infraSummaryArgs(const std::string& target, const std::vector<std::string>& access);

// The result line among a run's output lines: the last one containing
// "object"; empty when none does.
std::string selectResultLine(const std::vector<std::string>& lines);

// Decodes the result line as a JSON array holding exactly one record.
// Errors: "error unmarshalling plan output JSON: <reason>" when it is not such
// an array (an empty line included), kExpectedSingleObject for none or several.
Result<LogJson> fromPlanOutput(const std::string& line);

}  // namespace otx::runner
