/*
 * Gives each Error an immutable Node behind a shared pointer, so copies share one node and
 * identity is pointer equality. wrap stores the joined text up front and keeps the cause by value,
 * and is() follows the cause links comparing nodes.
 */
#include "base/error.h"

#include <optional>

namespace otx {

struct Error::Node {
  std::string text;
  std::optional<Error> cause;
};

Error::Error(std::string message)
    : node_(std::make_shared<const Node>(Node{std::move(message), std::nullopt})) {}

Error::Error(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

Error Error::wrap(std::string context, const Error& cause) {
  std::string text = std::move(context);
  text += ": ";
  text += cause.message();
  return Error(std::make_shared<const Node>(Node{std::move(text), cause}));
}

const std::string& Error::message() const { return node_->text; }

const Error* Error::cause() const { return node_->cause ? &*node_->cause : nullptr; }

bool Error::is(const Error& target) const {
  for (const Error* e = this; e != nullptr; e = e->cause()) {
    if (e->node_ == target.node_) return true;
  }
  return false;
}

}  // namespace otx
