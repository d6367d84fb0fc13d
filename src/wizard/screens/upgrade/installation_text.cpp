/*
 * Builds text from the stored discovery values. installationComponents lists the hosts and version
 * of the installation, and setChangesSummary describes the certificate and node-group changes a
 * conversion makes. Both read through readText, readStrings and readBool, and pass every host
 * value through shown so that each stays on one terminal line.
 */
#include "wizard/screens/upgrade/installation_text.h"

#include <utility>

#include "base/terminal_text.h"

namespace otx::wizard {
namespace {

// The discovered values come from the primary server: each is shown on one
// line with nothing a terminal would act on.
std::string shown(std::string_view value) { return oneLineForTerminal(value); }

// A missing key reads as empty text, which the optional lines below take as absent.
std::string nonEmptyText(const Values& values, const char* key) { return shown(readText(values, key).value_or("")); }

// For example, {"c1", "c2"} gives "c1, c2", and a missing list gives "".
std::string joinedHosts(const Values& values) {
  std::string out;
  for (const auto& host : readStrings(values, kCompilerHostsKey).value_or(Strings{})) {
    out += (out.empty() ? "" : ", ") + shown(host);
  }
  return out;
}

// A continuation line of a bullet: a no-break space and a blank keep the
// indent through Markdown rendering, which drops leading blanks.
const char* const kIndent = "\u00a0 ";

}  // namespace

// The version line needs kShown and a stored version. The primary line appears whenever the key is
// stored, even with empty text, while each line in the table below appears only when its text is
// non-empty.
std::string installationComponents(const Values& values, VersionLine version) {
  std::string out;
  if (version == VersionLine::kShown) {
    if (auto v = readText(values, kCurrentVersionKey)) out += "Currently installed QX version: " + shown(*v) + "\n";
  }
  if (auto primary = readText(values, kPrimaryHostKey)) out += "Primary server: " + shown(*primary) + "\n";
  // Lines come out in this table's order.
  const std::pair<const char*, std::string> optional[] = {
      {"Primary server replica: ", nonEmptyText(values, kReplicaHostKey)},
      {"Compilers: ", joinedHosts(values)},
      {"Database server: ", nonEmptyText(values, kPrimaryPostgresqlHostKey)},
      {"Database server replica: ", nonEmptyText(values, kReplicaPostgresqlHostKey)},
  };
  for (const auto& [label, value] : optional) {
    if (!value.empty()) out += label + value + "\n";
  }
  return out;
}

std::string setChangesSummary(const Values& values) {
  // Each flag decides whether its section appears; disaster recovery counts only when it is stored
  // as true.
  const bool compilers = !joinedHosts(values).empty();
  const bool dr = readBool(values, kDisasterRecoveryEnabledKey).value_or(false);
  const bool replica = !nonEmptyText(values, kReplicaHostKey).empty();
  const bool database = !nonEmptyText(values, kPrimaryPostgresqlHostKey).empty();
  const bool databaseReplica = !nonEmptyText(values, kReplicaPostgresqlHostKey).empty();

  std::string s =
      "Certificate modifications\n"
      "Certificates on your primary server will get these additional certificate extensions.\n"
      " • Role: tolvane/server\n"
      " • Availability group: A\n"
      "Certificates for these infrastructure components in your installation will get the "
      "additional certificate extensions shown:\n";
  // With only a replica stored, just this block is added between the general text and the node
  // groups.
  if (replica) s += "Primary server replica:\n • Role: tolvane/server\n • Availability group: B\n";
  if (database) s += "Primary PostgreSQL:\n • Role: tolvane/tolvanedb-database\n • Availability group: A\n";
  if (databaseReplica) {
    s += "PostgreSQL replica (database server replica): \n • Role: tolvane/tolvanedb-database\n"
         " • Availability group: B\n";
  }
  if (compilers) {
    s += "Compiler hosts in Group A:\n • Authentication role: qx_compiler\n • Availability group: A\n"
         "Compiler hosts in Group B:\n • Authentication role: qx_compiler\n • Availability group: B\n\n";
  }
  s += "Additional node groups:\n"
       "The following Tolvane classes will be applied to define and create node groups in the QX console.\n"
       "• qxadm::setup::node_groups_yaml: Creates a YAML file defining the primary host.\n"
       "• qxadm::setup::node_groups: Sets up node groups for servers, PostgreSQL hosts,\n";
  // The indented second line of the bullet above.
  s += std::string(kIndent) + "and compiler hosts, specifying addresses and relationships.\n";
  s += "• qxadm::setup::convert_node_groups: Additional class included for setup related\n";
  s += std::string(kIndent) + "to node group conversion.\n\n";
  s += "Node groups are conditionally created based on the QX version. If your QX version is"
       " 2019.7.0 or newer, node groups are created using Tolvane code. If your QX version is older"
       " than 2019.7.0, you receive a message indicating that node groups cannot be created or"
       " updated until the qxadm::upgrade plan is run.\n\n";
  // One heading serves both paragraphs below: it appears if either is present.
  if (dr || compilers) s += "Compiler availability grouping:\n";
  if (dr) {
    s += "Because your installation includes disaster recovery, your compiler hosts will be divided into"
         " availability groups A and B.\n\n";
  }
  // The compilers paragraph ends the text without a trailing newline.
  if (compilers) {
    s += "The availability groups for your compilers are determined either on the basis of facts"
         " gathered from your existing configuration or, if no facts are present, by distributing your"
         " compilers evenly based on a modulus of 2 calculation.";
  }
  return s;
}

}  // namespace otx::wizard
