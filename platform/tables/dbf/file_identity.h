// The identity of a table file, which an index records when it is built so
// that an index left behind by a rewrite of its table (PACK, creation) is
// known: the inode number, mixed with the file's birth time where the file
// system keeps one. The inode number alone would do until a later file got a
// freed number again, as file systems readily do.
#pragma once

#include <cstdint>
#include <string>

namespace tables::dbf {

// Of an open file; 0 when it cannot be had.
uint64_t file_identity(int fd);
// Of the file at path; 0 when it cannot be had.
uint64_t file_identity(const std::string& path);

}  // namespace tables::dbf
