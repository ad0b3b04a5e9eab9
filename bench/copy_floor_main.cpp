// The copy floor as a program of its own, for the figures that compare whole
// processes: ZAZADE.DAT of the current folder copied over itself.
#include "copy_floor.h"

int main() {
  minimalCopy(".");
  return 0;
}
