// Test helpers: a temporary game folder that is also the current folder while it
// lives, and small file verbs.
#pragma once

#include <string>

namespace vrxu::testing {

class TempDir {
 public:
  TempDir();   // creates the folder and makes it the current folder
  ~TempDir();  // goes back and removes the folder with everything in it
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Files in the folder, by name.
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  int fileCount() const;  // entries in the folder

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace vrxu::testing
