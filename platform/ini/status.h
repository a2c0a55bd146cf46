// The outcome of an INI write: ok, or a kind and a message that names the file
// and the cause ("/opt/kasa/KASA.INI: the file is read-only").
#pragma once

#include <string>
#include <utility>

namespace ini {

class Status {
 public:
  enum class Kind { Ok, InvalidArgument, IOError };

  Status() = default;
  static Status ok_status() { return Status(); }
  static Status invalid(std::string msg) { return Status(Kind::InvalidArgument, std::move(msg)); }
  static Status io_error(std::string msg) { return Status(Kind::IOError, std::move(msg)); }

  bool ok() const { return kind_ == Kind::Ok; }
  Kind kind() const { return kind_; }
  const std::string& message() const { return message_; }

 private:
  Status(Kind kind, std::string msg) : kind_(kind), message_(std::move(msg)) {}
  Kind kind_ = Kind::Ok;
  std::string message_;
};

}  // namespace ini
