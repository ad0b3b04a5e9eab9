// Checking a game folder by hand-edit standards: `vrxu --check`. The three data files
// are read as the editor reads them, nothing is changed and no terminal is needed.
// Every finding is one line, FILE:LINE: what, for everything the editor's next run
// would refuse, change or drop.
#pragma once

#include <ostream>

#include "records/file_system.h"

namespace vrxu {

// What --check ends with.
inline constexpr int kCheckedClean = 0;       // nothing found
inline constexpr int kCheckedFindings = 1;    // something was found
inline constexpr int kCheckedUnreadable = 2;  // a file is missing, not a file, unreadable

// Checks USED.DAT, ZAZADE.DAT and VRXHU.DAT of the current folder and writes one line
// per finding to `out`; the result is one of the statuses above.
int checkGameFolder(FileSystem& fs, std::ostream& out);

}  // namespace vrxu
