// The exit statuses of the batch options (--check, --list, --import), one table for
// all of them, as --help and the manual page give it.
#pragma once

namespace vrxu {

// Done, or nothing found.
inline constexpr int kStatusDone = 0;
// Findings, a record that cannot be read, or a refusal (another editor in the folder, a
// file that cannot be replaced, records read shifted).
inline constexpr int kStatusFindingsOrRefusal = 1;
// A usage error, a file that cannot be read at all, or output that cannot be written.
inline constexpr int kStatusUsageOrIoError = 2;

}  // namespace vrxu
