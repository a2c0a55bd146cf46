// The outcome of an operation that can fail for an expected reason: ok, or a
// kind and a message that names the file or device and the cause
// ("/dev/ttyS0: No such file or directory", "KASA.INI: the file is read-only").
//
// An ok status is its kind alone: making, testing, passing and dropping one
// costs a couple of instructions, as the table engine passes one through
// every field write. A failure's message is kept apart. A status moved from
// keeps its kind and gives an empty message.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace rt {

class [[nodiscard]] Status {
 public:
  enum class Kind { Ok, NotFound, Corruption, IOError, Locked, InvalidArgument };

  Status() = default;
  Status(const Status& other) : kind_(other.kind_), message_(copy(other.message_)) {}
  Status& operator=(const Status& other) {
    if (this != &other) {
      kind_ = other.kind_;
      message_ = copy(other.message_);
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

  bool ok() const { return kind_ == Kind::Ok; }
  Kind kind() const { return kind_; }
  const std::string& message() const { return message_ ? *message_ : empty_message(); }
  // Keeps the first failure: takes `next` only while this one is ok, as in
  // s.also(tables::close_area()) after the work whose outcome s holds.
  void also(Status next) {
    if (ok()) *this = std::move(next);
  }

 private:
  Status(Kind kind, std::string msg) : kind_(kind), message_(std::make_unique<std::string>(std::move(msg))) {}
  static std::unique_ptr<std::string> copy(const std::unique_ptr<std::string>& m) {
    return m ? std::make_unique<std::string>(*m) : nullptr;
  }
  static const std::string& empty_message() {
    static const std::string empty;
    return empty;
  }

  Kind kind_ = Kind::Ok;
  std::unique_ptr<std::string> message_;  // null: no message (ok, or moved from)
};

}  // namespace rt
