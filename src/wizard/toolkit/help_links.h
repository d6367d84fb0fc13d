#pragma once
// The documentation addresses that help pages link to. Pages name a setting
// in double braces ("[guide]({{OTX_NODE_COUNT_DOCS_URL}})"); the page lookup
// puts the setting's address in its place. Each setting has a built-in
// default that the environment (and so ".env") overrides:
//
//   OTX_NODE_COUNT_DOCS_URL           how to count managed nodes
//   OTX_SYSTEM_REQUIREMENTS_DOCS_URL  supported systems and hardware per node kind
//   OTX_RELEASE_TRACKS_DOCS_URL       the release tracks of the product
//   OTX_SARVIK_DOCS_URL               the task runner's installation guide
//
// An override that is not a plain http(s) address (blanks, brackets, control
// characters) cannot change the page's Markdown: it is ignored and the
// default shown.

#include <string>
#include <string_view>

namespace otx::wizard {

// The address a setting gives, or "" for a name that is not a link setting.
std::string helpLink(std::string_view setting);

// `page` with every "{{SETTING}}" of a link setting replaced by its address;
// other text, unknown names included, is left as it is.
std::string resolveHelpLinks(std::string_view page);

}  // namespace otx::wizard
