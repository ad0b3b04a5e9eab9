// Paths as the program uses them: a file name, possibly with folders in front
// ("games/ZAZADE.DAT"), split at its last slash.
#pragma once

#include <string>

namespace vrxu {

// The folder part: "." for a bare name, "/" for a name right under the root.
std::string folderOf(const std::string& path);
// The last part: the name itself for a bare name.
std::string lastPart(const std::string& path);
// `name` inside `folder`; a bare name again when the folder is ".".
std::string inFolder(const std::string& folder, const std::string& name);

}  // namespace vrxu
