// The outcome of an operation that can fail for an expected reason: ok, or a
// kind and a message that names the file or device and the cause
// ("/dev/ttyS0: No such file or directory", "KASA.INI: the file is read-only").
//
// A failure of the table engine carries its cause as an id with its
// arguments (runtime/cause.h): the message is that cause in English, and a
// box tells it in Serbian from the id.
//
// An ok status is its kind alone: making, testing, passing and dropping one
// costs a couple of instructions, as the table engine passes one through
// every field write. A failure's message is kept apart. A status moved from
// keeps its kind and gives an empty message.
#pragma once

#include <memory>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "runtime/cause.h"

namespace rt {

class [[nodiscard]] Status {
 public:
  enum class Kind { Ok, NotFound, Corruption, IOError, Locked, InvalidArgument };

  Status() = default;
  Status(const Status& other) : kind_(other.kind_), failure_(copy(other.failure_)) {}
  Status& operator=(const Status& other) {
    if (this != &other) {
      kind_ = other.kind_;
      failure_ = copy(other.failure_);
    }
    return *this;
  }
  Status(Status&&) noexcept = default;
  Status& operator=(Status&&) noexcept = default;

  static Status ok_status() { return Status(); }
  static Status not_found(std::string msg) { return Status(Kind::NotFound, std::move(msg)); }
  static Status corruption(std::string msg) { return Status(Kind::Corruption, std::move(msg)); }
  static Status io_error(std::string msg) { return Status(Kind::IOError, std::move(msg)); }
  static Status locked(std::string msg) { return Status(Kind::Locked, std::move(msg)); }
  static Status invalid(std::string msg) { return Status(Kind::InvalidArgument, std::move(msg)); }

  // A cause of the engine about `on` (a file's name; empty: about nothing
  // named), as an id with its arguments.
  static Status not_found(std::string on, CauseId id, std::vector<CauseArg> args = {}) {
    return Status(Kind::NotFound, Said{std::move(on), id, std::move(args)});
  }
  static Status corruption(std::string on, CauseId id, std::vector<CauseArg> args = {}) {
    return Status(Kind::Corruption, Said{std::move(on), id, std::move(args)});
  }
  static Status io_error(std::string on, CauseId id, std::vector<CauseArg> args = {}) {
    return Status(Kind::IOError, Said{std::move(on), id, std::move(args)});
  }
  static Status locked(std::string on, CauseId id, std::vector<CauseArg> args = {}) {
    return Status(Kind::Locked, Said{std::move(on), id, std::move(args)});
  }
  static Status invalid(std::string on, CauseId id, std::vector<CauseArg> args = {}) {
    return Status(Kind::InvalidArgument, Said{std::move(on), id, std::move(args)});
  }
  // `inner` of the given kind with `name` before it ("ROBA.DBF: " + its
  // message); its cause, if it has one, is kept.
  static Status named(Kind kind, std::string_view name, const Status& inner) {
    if (const std::shared_ptr<const Said>& said = inner.said()) {
      Said outer = *said;
      outer.on = outer.on.empty() ? std::string(name) : std::string(name) + ": " + outer.on;
      return Status(kind, std::move(outer));
    }
    return Status(kind, std::string(name) + ": " + inner.message());
  }

  bool ok() const { return kind_ == Kind::Ok; }
  Kind kind() const { return kind_; }
  const std::string& message() const { return failure_ ? failure_->message : empty_message(); }
  // The engine's cause, or null when the message is all there is.
  const std::shared_ptr<const Said>& said() const { return failure_ ? failure_->said : no_said(); }
  // Keeps the first failure: takes `next` only while this one is ok, as in
  // s.also(tables::close_area()) after the work whose outcome s holds.
  void also(Status next) {
    if (ok()) *this = std::move(next);
  }

 private:
  struct Failure {
    std::string message;
    std::shared_ptr<const Said> said;
  };

  Status(Kind kind, std::string msg) : kind_(kind), failure_(std::make_unique<Failure>(Failure{std::move(msg), {}})) {}
  Status(Kind kind, Said said) : kind_(kind) {
    std::string msg = english_of(said);
    failure_ = std::make_unique<Failure>(Failure{std::move(msg), std::make_shared<const Said>(std::move(said))});
  }
  static std::unique_ptr<Failure> copy(const std::unique_ptr<Failure>& f) {
    return f ? std::make_unique<Failure>(*f) : nullptr;
  }
  static const std::string& empty_message() {
    static const std::string empty;
    return empty;
  }
  static const std::shared_ptr<const Said>& no_said() {
    static const std::shared_ptr<const Said> none;
    return none;
  }

  Kind kind_ = Kind::Ok;
  std::unique_ptr<Failure> failure_;  // null: no message (ok, or moved from)
};

}  // namespace rt
