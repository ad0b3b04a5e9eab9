// The floors as a program of their own, for the figures that compare whole
// processes: ZAZADE.DAT of the current folder copied over itself, or with --read
// read whole as the program reads a file (vrxu::readWholeFile), nothing more.
#include <cstring>

#include "copy_floor.h"
#include "records/file_bytes.h"
#include "records/file_system.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--read") == 0) {
    vrxu::SystemFileSystem disk;
    return vrxu::readWholeFile(disk, "ZAZADE.DAT").size > 0 ? 0 : 1;
  }
  minimalCopy(".");
  return 0;
}
