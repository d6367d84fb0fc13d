#pragma once
// Errors are values. An Error carries a message and, when it wraps another
// error, that cause. Fixed errors are constants compared by identity: every
// copy of a constant shares its identity, so `isError(err, kSomething)` finds
// it anywhere along the wrapped chain.

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace otx {

class Error {
 public:
  // A new error with its own identity.
  explicit Error(std::string message);

  // "context: cause's message", keeping `cause` reachable for isError.
  static Error wrap(std::string context, const Error& cause);

  // The full text, wrapped causes included.
  const std::string& message() const;
  // The directly wrapped error, or nullptr.
  const Error* cause() const;

  // True when this error or any error it wraps has the identity of `target`.
  bool is(const Error& target) const;

 private:
  struct Node;
  explicit Error(std::shared_ptr<const Node> node);
  std::shared_ptr<const Node> node_;
};

inline bool isError(const Error& err, const Error& target) { return err.is(target); }

template <class T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

inline std::unexpected<Error> fail(Error err) { return std::unexpected<Error>(std::move(err)); }
inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected<Error>(Error(std::move(message)));
}
// Wraps `cause` as "context: cause" and returns it as a failed result.
inline std::unexpected<Error> failWrap(std::string context, const Error& cause) {
  return std::unexpected<Error>(Error::wrap(std::move(context), cause));
}

}  // namespace otx
