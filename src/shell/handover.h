// The hand-over at exit: finding the main game program in the current folder and
// replacing this process with it, or with the DOS emulator that runs it.
#pragma once

#include <string>
#include <vector>

#include "records/file_system.h"

namespace vrxu {

// "./VRX.EXE", or "./VRX" where only that exists (systems without extensions); names
// are matched as the data files are. Throws FatalError("File not found") when neither
// is there or the one there is a dangling link, and "Path/File access error" when it
// cannot be run (not a regular file; a native program without execute permission), so
// that the report comes while the screen is still the editor's.
std::string findGameProgram(FileSystem& fs);

// Whether the program is a DOS program: one that starts with the MZ signature, or one
// that is neither a native program (ELF) nor a script (#!), as a DOS .COM, which has
// no signature at all.
bool isDosProgram(FileSystem& fs, const std::string& path);

// The words of a command line held in a variable such as VRXU_DOS: split at blanks and
// tabs, without a shell (no quotes, no expansion).
std::vector<std::string> commandWords(const std::string& command);

// Replaces the process with the program, with no arguments, no shell and no search of
// PATH; a DOS program with the command VRXU_DOS names (the program's path added as its
// last argument), else with dosbox-x or dosbox, the first on PATH, as `dosbox VRX.EXE
// -exit`. Returns only when that fails, after saying why on standard error: the result
// is then the exit status.
int startGameProgram(const std::string& path);

}  // namespace vrxu
