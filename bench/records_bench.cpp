// Figures for the record files: reading and rewriting the largest puzzle file
// (16,383 record lines), against a minimal copy of the same bytes with the same flush
// and rename; and the number text.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "records/record_file.h"

namespace {

constexpr int kSlots = 16383;

struct Folder {
  std::string path;
  Folder() {
    char pattern[] = "/tmp/vrxu-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    path = pattern;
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
};

Folder& folder() {
  static Folder f;
  return f;
}

struct Slot {
  std::string l1, l2, l3, clue, response;
  float number;
};

std::vector<Slot> readSlots(const std::string& name) {
  std::vector<Slot> slots;
  slots.reserve(kSlots);
  vrxu::SystemFileSystem disk;
  vrxu::RecordFile file(disk);
  file.openForReading(name);
  while (!file.atEnd()) {
    Slot s;
    s.l1 = file.readText();
    s.l2 = file.readText();
    s.l3 = file.readText();
    s.clue = file.readText();
    s.response = file.readText();
    s.number = file.readNumber();
    file.readText();
    slots.push_back(std::move(s));
  }
  file.closeFile();
  return slots;
}

void writeSlots(const std::string& name, const std::vector<Slot>& slots) {
  vrxu::SystemFileSystem disk;
  vrxu::RecordFile file(disk);
  file.openForWriting(name);
  for (const Slot& s : slots) {
    file.writeRecord({s.l1, s.l2, s.l3, s.clue, s.response, s.number, std::string()});
  }
  file.closeFile();
}

void BM_ReadAndRewritePuzzleFile(benchmark::State& state) {
  const std::string name = folder().path + "/ZAZADE.DAT";
  for (auto _ : state) writeSlots(name, readSlots(name));
}
BENCHMARK(BM_ReadAndRewritePuzzleFile)->Unit(benchmark::kMillisecond);

void BM_ReadPuzzleFile(benchmark::State& state) {
  const std::string name = folder().path + "/ZAZADE.DAT";
  for (auto _ : state) benchmark::DoNotOptimize(readSlots(name));
}
BENCHMARK(BM_ReadPuzzleFile)->Unit(benchmark::kMillisecond);

void BM_WritePuzzleFile(benchmark::State& state) {
  const std::string name = folder().path + "/ZAZADE.DAT";
  const std::vector<Slot> slots = readSlots(name);
  for (auto _ : state) writeSlots(name, slots);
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
