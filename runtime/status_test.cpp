#include "runtime/status.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

// A failure stays a failure however it is passed on: copied (both keep kind
// and message), moved (the one moved from still says failure), or kept by
// also() against a later outcome of either kind.
TEST(Status, AFailureStaysAFailureWhenCopiedMovedOrFollowed) {
  const Status ok;
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(ok.message(), "");

  Status failed = Status::locked("KASA.DBF: in use");
  Status copy = failed;
  EXPECT_EQ(copy.kind(), Status::Kind::Locked);
  EXPECT_EQ(copy.message(), "KASA.DBF: in use");
  EXPECT_EQ(failed.message(), "KASA.DBF: in use");
  copy = Status::not_found("A.NTX: no such index");
  EXPECT_EQ(copy.kind(), Status::Kind::NotFound);
  EXPECT_EQ(failed.kind(), Status::Kind::Locked);

  Status moved = std::move(failed);
  EXPECT_EQ(moved.message(), "KASA.DBF: in use");
  EXPECT_FALSE(failed.ok());  // what a move leaves behind still says failure
  EXPECT_EQ(failed.kind(), Status::Kind::Locked);

  Status first;
  first.also(Status());
  EXPECT_TRUE(first.ok());
  first.also(Status::io_error("disk full"));
  first.also(Status::corruption("later"));
  first.also(Status());
  EXPECT_EQ(first.kind(), Status::Kind::IOError);
  EXPECT_EQ(first.message(), "disk full");
}

}  // namespace
}  // namespace rt
