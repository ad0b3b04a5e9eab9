// How the program's upper-case file names are found in a folder whose file system
// tells upper and lower case apart: the exact name first, else a file whose name
// differs only in case (a game folder copied from an old disk holds zazade.dat).
#pragma once

#include <string>

#include "records/file_system.h"

namespace vrxu {

// `name` may carry a folder ("games/ZAZADE.DAT"); only its last part is matched.
// Returns the path of the existing file to use, or `name` itself when there is none
// (a new file gets the name as given). Of several case-insensitive matches the first
// in byte order is taken.
std::string findFileName(FileSystem& fs, const std::string& name);

// `name` in the case of `model`, letter by letter: where `model` has a lower-case
// letter, `name` gets one (ZAZADE.BAK in the case of zazade.dat is zazade.bak).
std::string inCaseOf(std::string name, const std::string& model);

// Follows symbolic links from `path` to the file they finally name, which may not exist
// yet. Returns false with errno set when the chain is too long or cannot be read.
bool followLinks(FileSystem& fs, std::string& path);

// The name of a temporary file that replacing `path` may leave: in the same folder, a
// full stop, the file's own name, a full stop and six more characters.
bool isTemporaryFileOf(const std::string& candidate, const std::string& fileName);

}  // namespace vrxu
