// The names of the game's data files in the game folder, in one place: the game state
// shared with the main game program, the user puzzle file and its backup, and the
// help text, all of them record-line files. Each is looked up as records/file_names.h says (a file
// copied from an old disk may be named in lower case).
#pragma once

namespace vrxu {

inline constexpr const char* kGameStateFile = "USED.DAT";
inline constexpr const char* kPuzzleFile = "ZAZADE.DAT";
// The puzzle file as it was before the last run, clear-all or import that changed it,
// beside it and named in its case: one level of undo for the player. The main game
// program never reads it.
inline constexpr const char* kPuzzleBackup = "ZAZADE.BAK";
inline constexpr const char* kHelpFile = "VRXHU.DAT";

}  // namespace vrxu
