#pragma once
// A model is a value with init(), update(msg) and view(). tea::Model holds any
// such value behind one type so the runtime and the wizard can keep screens of
// different kinds.
//
// A concrete model provides:
//   tea::Cmd init();
//   tea::Next update(const tea::Msg& msg);   // may replace itself
//   std::string view() const;
// Widgets that are only ever embedded in a screen usually provide the simpler
//   tea::Cmd update(const tea::Msg& msg);
// and are not wrapped in tea::Model.

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "tea/cmd.h"

namespace otx::tea {

class Model;

// What update returns: a command, and optionally the model that takes this
// model's place from now on (an outcome screen replacing a run screen). A
// command converts to a Next that keeps the model, so `return tea::quit();`
// reads as it should. The replacement is moved into place, never copied.
struct Next {
  Next() = default;
  Next(Cmd c) : cmd(std::move(c)) {}  // NOLINT: implicit on purpose
  Next(Cmd c, std::unique_ptr<Model> r) : cmd(std::move(c)), replacement(std::move(r)) {}
  Cmd cmd;
  std::unique_ptr<Model> replacement;
};

template <class M>
concept ModelLike = std::copy_constructible<M> && requires(M m, const M cm, const Msg& msg) {
  { m.init() } -> std::convertible_to<Cmd>;
  { m.update(msg) } -> std::convertible_to<Next>;
  { cm.view() } -> std::convertible_to<std::string>;
};

class Model {
 public:
  template <ModelLike M>
    requires(!std::same_as<std::remove_cvref_t<M>, Model>)
  Model(M m) : self_(std::make_unique<Holder<M>>(std::move(m))) {}

  Model(const Model& other) : self_(other.self_->clone()) {}
  Model& operator=(const Model& other) {
    if (this != &other) self_ = other.self_->clone();
    return *this;
  }
  Model(Model&&) noexcept = default;
  Model& operator=(Model&&) noexcept = default;

  Cmd init() { return self_->init(); }
  Next update(const Msg& msg) { return self_->update(msg); }
  std::string view() const { return self_->view(); }

  // The held value when it is an M, else nullptr.
  template <class M>
  M* as() {
    auto* h = dynamic_cast<Holder<M>*>(self_.get());
    return h ? &h->value : nullptr;
  }
  template <class M>
  const M* as() const {
    auto* h = dynamic_cast<const Holder<M>*>(self_.get());
    return h ? &h->value : nullptr;
  }

 private:
  struct Concept {
    virtual ~Concept() = default;
    virtual std::unique_ptr<Concept> clone() const = 0;
    virtual Cmd init() = 0;
    virtual Next update(const Msg& msg) = 0;
    virtual std::string view() const = 0;
  };
  template <class M>
  struct Holder final : Concept {
    explicit Holder(M v) : value(std::move(v)) {}
    std::unique_ptr<Concept> clone() const override { return std::make_unique<Holder>(value); }
    Cmd init() override { return value.init(); }
    Next update(const Msg& msg) override { return value.update(msg); }
    std::string view() const override { return value.view(); }
    M value;
  };
  std::unique_ptr<Concept> self_;
};

// Convenience for update(): keep this model, run `cmd`.
inline Next stay(Cmd cmd = {}) { return Next(std::move(cmd)); }
// Convenience for update(): hand over to `m`, run `cmd`.
template <ModelLike M>
Next replaceWith(M m, Cmd cmd = {}) {
  return Next(std::move(cmd), std::make_unique<Model>(std::move(m)));
}

}  // namespace otx::tea
