// The copy floor of the record benchmarks: the least a program can do to replace a
// file safely with the same bytes.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

// The floor: read the bytes, write them to a temporary file, fsync, rename, fsync
// the folder. One read into a buffer of the file's size, kept from one copy to the
// next (as the run keeps its table), so that the floor pays no page faults either.
inline void minimalCopy(const std::string& path) {
  const std::string name = path + "/ZAZADE.DAT";
  const std::string temp = path + "/.copy";
  static std::vector<char> bytes;
  const int in = ::open(name.c_str(), O_RDONLY);
  struct stat info;
  if (in < 0 || ::fstat(in, &info) != 0) std::abort();
  bytes.resize(static_cast<std::size_t>(info.st_size));
  if (::read(in, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::close(in);
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (::write(out, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  ::fsync(out);
  ::close(out);
  ::rename(temp.c_str(), name.c_str());
  const int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
  ::fsync(dir);
  ::close(dir);
}
