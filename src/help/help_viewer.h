// The help viewer: pages through the help text VRXHU.DAT under a two-line title.
// Each record is a number and a text; the number 1 ends a page, any other number makes
// the text a line of the page. Enter turns the page.
#pragma once

#include "console/console.h"
#include "records/file_system.h"

namespace vrxu {

// Leaves the scroll region at rows 1 to 25, the screen clear, colours 14 on 8.
void showHelp(Console& console, FileSystem& fs);

// Waits until Enter arrives; every other key is read and ignored.
void waitForEnter(Console& console);

}  // namespace vrxu
