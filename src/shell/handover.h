// The hand-over at exit: finding the main game program in the current folder and
// replacing this process with it.
#pragma once

#include <string>

#include "records/file_system.h"

namespace vrxu {

// "./VRX.EXE", or "./VRX" where only that exists (systems without extensions); names
// are matched as the data files are. Throws FatalError("File not found") when neither
// is there or the one there is a dangling link, and "Path/File access error" when it
// cannot be run (not a regular file, no execute permission), so that the report
// comes while the screen is still the editor's.
std::string findGameProgram(FileSystem& fs);

// Replaces the process with the program, with no arguments, no shell and no search
// of PATH. Returns only when that fails, after saying why on standard error: the
// result is then the exit status.
int startGameProgram(const std::string& path);

}  // namespace vrxu
