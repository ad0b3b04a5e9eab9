#include "entry/yes_no.h"

#include <string>

#include "base/text.h"

namespace vrxu {

bool waitForYesNo(Console& console) {
  for (;;) {
    const std::string answer = upperCase(console.waitKey());
    if (answer == "Y") return true;
    if (answer == "N") return false;
  }
}

}  // namespace vrxu
