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

// A cause given as an id reads as its English form with the arguments put
// in, a cause inside it in its own words; a name put before it keeps the
// cause, and a copy carries it too.
TEST(Status, ACauseIsItsIdWithItsArguments) {
  const Status inner = Status::corruption("KUP_S.NTX", CauseId::PageChildMissing, {{"offset", 2048}, {"number", 3}});
  const Status outer = Status::corruption("", CauseId::TakesNoChanges, {{"cause", inner}});
  EXPECT_EQ(outer.message(), "KUP_S.NTX: page at 2048 has child 3 missing; the index takes no changes until it is built again");
  ASSERT_NE(outer.said(), nullptr);
  EXPECT_EQ(outer.said()->id, CauseId::TakesNoChanges);
  ASSERT_NE(outer.said()->args.at(0).said, nullptr);
  EXPECT_EQ(outer.said()->args.at(0).said->on, "KUP_S.NTX");

  const Status named = Status::named(Status::Kind::InvalidArgument, "ROBA.DBF: TOTAL", Status(outer));
  EXPECT_EQ(named.kind(), Status::Kind::InvalidArgument);
  EXPECT_EQ(named.message(), "ROBA.DBF: TOTAL: " + outer.message());
  ASSERT_NE(named.said(), nullptr);
  EXPECT_EQ(named.said()->on, "ROBA.DBF: TOTAL");

  const Status text = Status::named(Status::Kind::IOError, "A.DBF", Status::io_error("disk full"));
  EXPECT_EQ(text.message(), "A.DBF: disk full");
  EXPECT_EQ(text.said(), nullptr);
  const Status read = Status::io_error("T.DBF", CauseId::CannotReadRecord, {{"recno", 7}, {"cause", "disk full"}});
  EXPECT_EQ(read.message(), "T.DBF: cannot read record 7: disk full");
}

}  // namespace
}  // namespace rt
