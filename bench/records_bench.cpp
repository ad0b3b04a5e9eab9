// Figures for the record files: a run over the largest puzzle file (16,383 record
// lines) read and rewritten, and reading and writing it apart, beside a minimal copy of
// the same bytes with the same flush and rename; and the number text.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "puzzles/puzzle_file.h"
#include "records/record_file.h"

namespace {

constexpr int kSlots = 16383;

struct Folder {
  std::string path;
  Folder() {
    char pattern[] = "/tmp/vrxu-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    path = pattern;
    // The program's files are in the current folder: so are the benchmark's.
    if (::chdir(path.c_str()) != 0) std::abort();
    vrxu::SystemFileSystem disk;
    vrxu::RecordFile file(disk);
    file.openForWriting(path + "/ZAZADE.DAT");
    for (int k = 1; k <= kSlots; ++k) {
      const bool filled = k % 3 != 0;
      const std::string line = filled ? "  WORD   " : "";
      file.writeRecord({line, line, line, std::string(filled ? "A CLUE OF SOME LENGTH" : ""),
                        std::string(filled ? "THE RESPONSE TO IT" : ""), static_cast<float>(k),
                        std::string()});
    }
    file.closeFile();
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

Folder& folder() {
  static Folder f;
  return f;
}

// What a run does with the file: every record read into the table (the reader's
// rules, the cut to 9 and 40 characters), the whole table written back upper-cased,
// flushed and renamed. The table lives from start-up to exit, so its
// storage is reused from one run to the next, as here from one iteration to the next.
void BM_RunOverPuzzleFile(benchmark::State& state) {
  vrxu::SystemFileSystem disk;
  vrxu::PuzzleTable table = vrxu::createPuzzleTable(kSlots);
  const std::string name = folder().path + "/ZAZADE.DAT";
  for (auto _ : state) {
    vrxu::RecordFile file(disk);
    file.openForReading(name);
    table.currentSlot = 1;
    vrxu::finishRun(file, table);
  }
}
BENCHMARK(BM_RunOverPuzzleFile)->Unit(benchmark::kMillisecond);

void BM_ReadPuzzleFile(benchmark::State& state) {
  vrxu::SystemFileSystem disk;
  const std::string name = folder().path + "/ZAZADE.DAT";
  vrxu::PuzzleSlot slot;  // as a run reads a record it does not offer
  for (auto _ : state) {
    vrxu::RecordFile file(disk);
    file.openForReading(name);
    int records = 0;
    while (!file.atEnd()) {
      vrxu::readRecord(file, slot);
      ++records;
    }
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_ReadPuzzleFile)->Unit(benchmark::kMillisecond);

void BM_WritePuzzleFile(benchmark::State& state) {
  vrxu::SystemFileSystem disk;
  const std::string name = folder().path + "/ZAZADE.DAT";
  vrxu::PuzzleTable table = vrxu::createPuzzleTable(kSlots);
  {
    vrxu::RecordFile file(disk);
    file.openForReading(name);
    vrxu::finishRun(file, table);  // fills the table from the file
  }
  for (auto _ : state) {
    vrxu::RecordFile file(disk);
    file.openForWriting(name);
    for (int k = 1; k <= kSlots; ++k) {
      const vrxu::PuzzleSlot& slot = table.slot(k);
      file.writeRecord({slot.line1, slot.line2, slot.line3, slot.clue, slot.response, slot.number,
                        std::string_view()},
                       vrxu::RecordFile::TextCase::kUpper);
    }
    file.closeFile();
  }
}
BENCHMARK(BM_WritePuzzleFile)->Unit(benchmark::kMillisecond);

// The floor: read the bytes, write them to a temporary file, fsync, rename, fsync
// the folder.
void BM_MinimalCopyWithFlushAndRename(benchmark::State& state) {
  const std::string name = folder().path + "/ZAZADE.DAT";
  const std::string temp = folder().path + "/.copy";
  for (auto _ : state) {
    const int in = ::open(name.c_str(), O_RDONLY);
    std::string bytes;
    char buffer[65536];
    for (ssize_t got; (got = ::read(in, buffer, sizeof buffer)) > 0;) bytes.append(buffer, got);
    ::close(in);
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::write(out, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      std::abort();
    ::fsync(out);
    ::close(out);
    ::rename(temp.c_str(), name.c_str());
    const int dir = ::open(folder().path.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
  }
}
BENCHMARK(BM_MinimalCopyWithFlushAndRename)->Unit(benchmark::kMillisecond);

void BM_NumberText(benchmark::State& state) {
  float value = 1.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vrxu::numberText(value));
    value = value * 1.37f + 0.11f;
    if (value > 1e30f) value = 1e-30f;
  }
}
BENCHMARK(BM_NumberText);

void BM_NumberTextWholeNumbers(benchmark::State& state) {
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(vrxu::numberText(static_cast<float>(n)));
    n = (n + 1) % kSlots;
  }
}
BENCHMARK(BM_NumberTextWholeNumbers);

}  // namespace

BENCHMARK_MAIN();
