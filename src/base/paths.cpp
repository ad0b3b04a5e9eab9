/*
 * Cuts a path at its last slash and joins two parts again; "." for a bare name and "/" under the
 * root let inFolder undo such a cut.
 */
#include "base/paths.h"

namespace vrxu {

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string lastPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string inFolder(const std::string& folder, const std::string& name) {
  if (folder == ".") return name;
  // Keeps "/" and "A" from becoming "//A".
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace vrxu
