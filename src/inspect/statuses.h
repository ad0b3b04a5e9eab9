// The exit statuses of the batch options (--check, --list, --import), one table for
// all of them, as --help and the manual page give it.
#pragma once

namespace vrxu {

inline constexpr int kStatusDone = 0;        // nothing found, or done
inline constexpr int kStatusFindings = 1;    // findings, a record that cannot be read, a refusal
inline constexpr int kStatusUnreadable = 2;  // usage, a file that cannot be read at all,
                                             // output that cannot be written

}  // namespace vrxu
