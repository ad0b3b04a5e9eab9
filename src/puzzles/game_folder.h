// The game folder as one program at a time holds it: the editor for its whole life, an
// import while it works. Whoever holds it removes what a killed editor or import left
// there: the temporary files of a replacement that never finished.
#pragma once

#include "records/file_lock.h"
#include "records/file_system.h"

namespace vrxu {

// Takes the game folder (the folder of ZAZADE.DAT): throws FolderInUse when another
// editor or import holds it.
FileLock takeGameFolder(FileSystem& fs);

// Removes the temporary files that replacing USED.DAT, ZAZADE.DAT or its backup left.
// Only while the folder is taken: no one else is replacing them then.
void removeWhatAKilledEditorLeft(FileSystem& fs);

}  // namespace vrxu
