// The outcome of an operation that can fail for an expected reason: ok, or a
// kind and a message that names the file or device and the cause
// ("/dev/ttyS0: No such file or directory", "KASA.INI: the file is read-only").
#pragma once

#include <string>
#include <utility>

namespace rt {

class [[nodiscard]] Status {
 public:
  enum class Kind { Ok, NotFound, Corruption, IOError, Locked, InvalidArgument };

  Status() = default;
  static Status ok_status() { return Status(); }
  static Status not_found(std::string msg) { return Status(Kind::NotFound, std::move(msg)); }
  static Status corruption(std::string msg) { return Status(Kind::Corruption, std::move(msg)); }
  static Status io_error(std::string msg) { return Status(Kind::IOError, std::move(msg)); }
  static Status locked(std::string msg) { return Status(Kind::Locked, std::move(msg)); }
  static Status invalid(std::string msg) { return Status(Kind::InvalidArgument, std::move(msg)); }

  bool ok() const { return kind_ == Kind::Ok; }
  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }
  // Keeps the first failure: takes `next` only while this one is ok, as in
  // s.also(tables::close_area()) after the work whose outcome s holds.
  void also(Status next) {
    if (ok()) *this = std::move(next);
  }

 private:
  Status(Kind kind, std::string msg) : kind_(kind), message_(std::move(msg)) {}
  Kind kind_ = Kind::Ok;
  std::string message_;
};

}  // namespace rt
