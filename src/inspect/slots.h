// The slot count: `vrxu --slots N`. USED.DAT's fourth value becomes N (0 to 16,383),
// its other bytes as they stand; ZAZADE.DAT gets blank records for the slots added, or
// loses the slots dropped, which must be free: a slot that holds a puzzle is named,
// and nothing changes. Both files are replaced safely under the game folder's lock,
// ZAZADE.DAT first, with its backup kept.
#pragma once

#include <ostream>

#include "records/file_system.h"

namespace vrxu {

// Returns a status of inspect/statuses.h; what is done, or what stops it, to `out`; a
// file that cannot be read or replaced, or a running editor, to `err`.
int setSlotCount(FileSystem& fs, int slots, std::ostream& out, std::ostream& err);

}  // namespace vrxu
