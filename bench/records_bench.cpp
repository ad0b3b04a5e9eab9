// Figures for the record files: a run over the largest puzzle file (16,383 record
// lines) read and rewritten, and reading and writing it apart, beside a minimal copy of
// the same bytes with the same flush and rename; an import of 16,383 full-length rows
// beside that copy, in the process and as processes of their own; --check and --list
// beside reading the file, likewise; and the number text. The goals stand beside the
// figures for processes, as a player meets them (the add run's is the terminal
// benchmark's).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/number_text.h"
#include "copy_floor.h"
#include "inspect/check.h"
#include "inspect/import.h"
#include "inspect/list.h"
#include "puzzles/game_state.h"
#include "puzzles/next_version.h"
#include "puzzles/puzzle_file.h"
#include "records/file_bytes.h"
#include "records/file_lock.h"
#include "records/record_reader.h"
#include "records/record_writer.h"
#include "records/safe_writer.h"
#include "shell/stdio_buffer.h"
#include "test_support/writes_aside.h"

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
    write("ZAZADE.DAT", "  WORD   ", "A CLUE OF SOME LENGTH", "THE RESPONSE TO IT");
    // The same in lower case, as another tool may leave it: no line can be copied.
    write("LOWER.DAT", "  word   ", "a clue of some length", "the response to it");
  }
  void write(const char* name, const std::string& word, const std::string& clue,
             const std::string& response) const {
    vrxu::SystemFileSystem disk;
    vrxu::SafeWriter out(disk, path + "/" + name);
    vrxu::RecordWriter file(out);
    for (int k = 1; k <= kSlots; ++k) {
      const bool filled = k % 3 != 0;
      const std::string line = filled ? word : "";
      file.writeRecord({line, line, line, filled ? clue : "", filled ? response : "",
                        static_cast<float>(k), std::string()});
    }
    file.flush();
    out.commit();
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

// What a run does with the file when it offers nothing: the file read whole, every
// record found in it (the reader's rules), and the file written back upper-cased
// (lines already so copied as they stand, the others written from their values),
// flushed and renamed.
void runOverPuzzleFile(vrxu::FileSystem& disk, const char* name = "ZAZADE.DAT") {
  const std::string path = folder().path + "/" + name;
  const vrxu::PuzzleFile file(vrxu::readWholeFile(disk, path), vrxu::SlotCount::of(kSlots));
  vrxu::SafeWriter out(disk, path);
  vrxu::RecordWriter lines(out);
  vrxu::writeNextVersion(file, vrxu::NextVersion(), lines);
  lines.flush();
  out.commit();
}

void BM_RunOverPuzzleFile(benchmark::State& state) {
  vrxu::SystemFileSystem disk;
  for (auto _ : state) runOverPuzzleFile(disk);
}
BENCHMARK(BM_RunOverPuzzleFile)->Unit(benchmark::kMillisecond);

// The run's own work, apart from the disk: the same run with what it writes sent
// nowhere (no write, flush or rename reaches the file, which stays as it is). With
// the argument 1, over the lower-case file, whose every line is written afresh.
void BM_RunWithoutTheDisk(benchmark::State& state) {
  vrxu::testing::WritesAside nowhere;
  const char* const name = state.range(0) == 0 ? "ZAZADE.DAT" : "LOWER.DAT";
  for (auto _ : state) runOverPuzzleFile(nowhere, name);
}
BENCHMARK(BM_RunWithoutTheDisk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadPuzzleFile(benchmark::State& state) {
  vrxu::SystemFileSystem disk;
  const std::string name = folder().path + "/ZAZADE.DAT";
  vrxu::PuzzleRecord record;
  for (auto _ : state) {
    const vrxu::FileBytes bytes = vrxu::readWholeFile(disk, name);
    vrxu::RecordReader file(bytes.view(), name);
    int records = 0;
    while (!file.atEnd()) {
      for (std::string* text : vrxu::textsOf(record)) file.readText(*text);
      record.number = file.readNumber();
      file.skipText();
      ++records;
    }
    benchmark::DoNotOptimize(records);
  }
}
BENCHMARK(BM_ReadPuzzleFile)->Unit(benchmark::kMillisecond);

void BM_WritePuzzleFile(benchmark::State& state) {
  vrxu::SystemFileSystem disk;
  const std::string name = folder().path + "/ZAZADE.DAT";
  std::vector<vrxu::PuzzleRecord> records;
  {
    const vrxu::PuzzleFile file(vrxu::readWholeFile(disk, name), vrxu::SlotCount::of(kSlots));
    for (int slot = 1; slot <= file.records(); ++slot) records.push_back(file.values(slot));
  }
  for (auto _ : state) {
    vrxu::SafeWriter out(disk, name);
    vrxu::RecordWriter file(out);
    for (const vrxu::PuzzleRecord& r : records) {
      file.writeRecord({r.line1, r.line2, r.line3, r.clue, r.response, r.number, ""},
                       vrxu::TextCase::kUpper);
    }
    file.flush();
    out.commit();
  }
}
BENCHMARK(BM_WritePuzzleFile)->Unit(benchmark::kMillisecond);

void BM_MinimalCopyWithFlushAndRename(benchmark::State& state) {
  for (auto _ : state) minimalCopy(folder().path);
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

// A game folder of 16,383 slots, every text at its full length, and two tables that
// change every slot of it, one after the other.
struct FullFolder {
  std::string path;
  std::string tables[2];
  FullFolder() {
    char pattern[] = "/tmp/vrxu-bench-full-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    path = pattern;
    std::ofstream(path + "/USED.DAT", std::ios::binary) << "1,0,\"P\"," << kSlots << ",0,0,0\r\n";
    std::ofstream(path + "/VRXHU.DAT", std::ios::binary) << "0,\"Help\"\r\n";
    for (int t = 0; t < 2; ++t) {
      const char letter = static_cast<char>('A' + t);
      for (int k = 1; k <= kSlots; ++k) {
        tables[t] += std::to_string(k);
        for (int f = 0; f < 3; ++f) tables[t] += '\t' + std::string(9, letter);
        for (int f = 0; f < 2; ++f) tables[t] += '\t' + std::string(40, letter);
        tables[t] += '\n';
      }
    }
    const std::string here = std::filesystem::current_path();
    if (::chdir(path.c_str()) != 0) std::abort();
    vrxu::SystemFileSystem disk;
    vrxu::SafeWriter out(disk, "ZAZADE.DAT");
    vrxu::RecordWriter file(out);
    for (int k = 1; k <= kSlots; ++k) {
      const std::string line(9, 'Z');
      const std::string text(40, 'Z');
      file.writeRecord({line, line, line, text, text, static_cast<float>(k), std::string()});
    }
    file.flush();
    out.commit();
    if (::chdir(here.c_str()) != 0) std::abort();
  }
  ~FullFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// Alternating pairs of `work` and `floor`, so that both meet the same disk and the
// same load on the machine: the median of each and of the pairs' ratios, and the
// goal for the ratio (none where `goal` is 0). `before` runs ahead of each work, and
// is not timed.
template <typename Before, typename Work, typename Floor>
void printBesideAfter(const char* what, const char* floorName, double goal, Before before,
                      Work work, Floor floor) {
  constexpr int kPairs = 41;
  using Clock = std::chrono::steady_clock;
  const auto millis = [](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  before();
  work(0);
  std::vector<double> works, floors, ratios;
  for (int k = 0; k < kPairs; ++k) {
    before();
    const Clock::time_point start = Clock::now();
    work(k + 1);
    const Clock::time_point between = Clock::now();
    floor();
    const Clock::time_point end = Clock::now();
    works.push_back(millis(between - start));
    floors.push_back(millis(end - between));
    ratios.push_back(works.back() / floors.back());
  }
  std::printf(
      "\n%s beside %s, %d alternating pairs:\n"
      "  %.2f ms beside %.2f ms (medians); ratio %.2f (median of the pairs)",
      what, floorName, kPairs, median(works), median(floors), median(ratios));
  if (goal > 0) std::printf(", goal %.0f", goal);
  std::printf("\n");
}

template <typename Work, typename Floor>
void printBeside(const char* what, const char* floorName, double goal, Work work, Floor floor) {
  printBesideAfter(
      what, floorName, goal, [] {}, work, floor);
}

// An import of 16,383 full-length rows, --check and --list of that file, beside their
// floors: a copy of the file with its flush and rename, and reading the file whole.
void printBatchOptionsBesideFloors() {
  FullFolder full;
  const std::string here = std::filesystem::current_path();
  if (::chdir(full.path.c_str()) != 0) std::abort();
  vrxu::SystemFileSystem disk;
  printBeside(
      "Import of 16,383 full-length rows", "the copy floor", 0,
      [&](int k) {
        std::ostringstream out;
        std::ostringstream err;
        vrxu::ImportRequest request;
        request.table = full.tables[k % 2];
        request.tableName = "table";
        if (vrxu::importPuzzles(disk, request, out, err) != 0) std::abort();
      },
      [&full] { minimalCopy(full.path); });
  // Where the import's time goes: its own file steps without a row (the table handed
  // over, the lock, the game state, the file read whole and written again, one letter
  // in the other case, with its backup), beside the same floor. What the import takes beyond
  // these is reading the table and the records, and checking and building the rows.
  printBeside(
      "The import's file steps alone", "the copy floor", 0,
      [&](int k) {
        const std::string table = full.tables[k % 2];
        benchmark::DoNotOptimize(table.data());
        const vrxu::FileLock lock(disk, "ZAZADE.DAT");
        benchmark::DoNotOptimize(vrxu::loadGameState(disk).slotCount);
        const vrxu::FileBytes bytes = vrxu::readWholeFile(disk, "ZAZADE.DAT");
        const std::string_view view = bytes.view();
        // The first letter of the first line, in the other case.
        const char first[] = {view[0], static_cast<char>(view[1] ^ 0x20)};
        vrxu::SafeWriter file(disk, "ZAZADE.DAT");
        file.keepOldAs("ZAZADE.BAK");
        file.unlessSameAs(bytes);
        file.write(std::string_view(first, 2));
        file.write(view.substr(2));
        if (!file.commit()) std::abort();
      },
      [&full] { minimalCopy(full.path); });
  const auto readWhole = [&disk] {
    benchmark::DoNotOptimize(vrxu::readWholeFile(disk, "ZAZADE.DAT").size);
  };
  // What --check and --list write goes where the program's own output goes: through
  // its stdio stream buffer, here to /dev/null.
  std::FILE* const nowhere = std::fopen("/dev/null", "w");
  if (nowhere == nullptr) std::abort();
  vrxu::StdioBuffer nowhereBuffer(nowhere);
  std::ostream out(&nowhereBuffer);
  const auto check = [&](int) {
    std::ostringstream err;
    vrxu::checkGameFolder(disk, out, err);
  };
  const auto list = [&](int) {
    std::ostringstream err;
    vrxu::listPuzzles(disk, true, vrxu::ListForm::kTabs, out, err);
  };
  printBeside("--check of that file", "reading it whole", 0, check, readWhole);
  printBeside("--list --all of that file", "reading it whole", 0, list, readWhole);
  // Reading it whole as the editor reads it: its bytes, and every record found in them.
  const auto readRecords = [&disk] {
    const vrxu::PuzzleFile file(vrxu::readWholeFile(disk, "ZAZADE.DAT"),
                                vrxu::SlotCount::of(kSlots));
    benchmark::DoNotOptimize(file.records());
  };
  printBeside("--check of that file", "reading its records as the editor does", 0, check,
              readRecords);
  printBeside("--list --all of that file", "reading its records as the editor does", 0, list,
              readRecords);
  std::fclose(nowhere);
  if (::chdir(here.c_str()) != 0) std::abort();
}

// A program run to its end, its output to /dev/null; aborts unless it exits with
// `status`.
void runProgram(std::vector<std::string> arguments, int expected = 0) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != expected) {
    std::abort();
  }
}

// The import as a player runs it, vrxu --import in a process of its own, beside the
// copy floor as a small program of its own: both start, load and fault in their
// memory afresh each time, as no figure in one process shows.
void printProcessesBesideFloors() {
  FullFolder full;
  for (int t = 0; t < 2; ++t) {
    std::ofstream(full.path + "/table" + std::to_string(t), std::ios::binary) << full.tables[t];
  }
  const std::string here = std::filesystem::current_path();
  if (::chdir(full.path.c_str()) != 0) std::abort();
  printBeside(
      "vrxu --import of 16,383 full-length rows, as a process", "the copy floor as a process", 3,
      [](int k) {
        runProgram({VRXU_PROGRAM, "--import", "table" + std::to_string(k % 2)});
      },
      [] { runProgram({VRXU_COPY_FLOOR}); });
  // The same rows as a spreadsheet exports them: a byte-order mark, a header, commas,
  // every text in double quotes, CR LF.
  for (int t = 0; t < 2; ++t) {
    std::string csv = "\xEF\xBB\xBFSlot,Line 1,Line 2,Line 3,Clue,Response\r\n";
    std::istringstream rows(full.tables[t]);
    for (std::string row; std::getline(rows, row);) {
      std::size_t tab = row.find('\t');
      csv += row.substr(0, tab);
      while (tab != std::string::npos) {
        const std::size_t next = row.find('\t', tab + 1);
        csv +=
            ",\"" + row.substr(tab + 1, next == std::string::npos ? next : next - tab - 1) + "\"";
        tab = next;
      }
      csv += "\r\n";
    }
    std::ofstream(full.path + "/table" + std::to_string(t) + ".csv", std::ios::binary) << csv;
  }
  printBeside(
      "vrxu --import of those rows as CSV, as a process", "the copy floor as a process", 3,
      [](int k) {
        runProgram({VRXU_PROGRAM, "--import", "table" + std::to_string(k % 2) + ".csv"});
      },
      [] { runProgram({VRXU_COPY_FLOOR}); });
  // A dry run that tells each row's slot, beside reading the file whole.
  printBeside(
      "vrxu --import --dry-run of those rows, a line a row, as a process",
      "reading it whole as a process", 4,
      [](int k) {
        runProgram({VRXU_PROGRAM, "--import", "table" + std::to_string(k % 2), "--dry-run"});
      },
      [] {
        runProgram({VRXU_COPY_FLOOR, "--read"});
      });
  // --check and --list as a player runs them, beside reading the file whole in a
  // small program of its own.
  printBeside(
      "vrxu --check of that file, as a process", "reading it whole as a process", 4,
      [](int) {
        runProgram({VRXU_PROGRAM, "--check"});
      },
      [] {
        runProgram({VRXU_COPY_FLOOR, "--read"});
      });
  printBeside(
      "vrxu --list --all of that file, as a process", "reading it whole as a process", 4,
      [](int) {
        runProgram({VRXU_PROGRAM, "--list", "--all"});
      },
      [] {
        runProgram({VRXU_COPY_FLOOR, "--read"});
      });
  // The same file with every line ended by CR alone: a warning a line, and no search
  // for a line end that runs on to the end of the file.
  {
    std::ifstream in("ZAZADE.DAT", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::erase(bytes, '\n');
    std::ofstream("ZAZADE.DAT", std::ios::binary | std::ios::trunc) << bytes;
  }
  printBeside(
      "vrxu --check of that file, its lines ended by CR alone, as a process",
      "reading it whole as a process", 0,
      [](int) {
        runProgram({VRXU_PROGRAM, "--check"}, 1);
      },
      [] {
        runProgram({VRXU_COPY_FLOOR, "--read"});
      });
  if (::chdir(here.c_str()) != 0) std::abort();
}

// --slots 16383 on a folder of 20 slots, beside the copy floor of the file it makes.
void printSlotCountBesideFloor() {
  FullFolder full;
  const std::string here = std::filesystem::current_path();
  if (::chdir(full.path.c_str()) != 0) std::abort();
  const auto twentySlots = [] {
    std::ofstream("USED.DAT", std::ios::binary | std::ios::trunc) << "1,0,\"P\",20,0,0,0\r\n";
    std::string records;
    for (int k = 1; k <= 20; ++k)
      records += "\"\",\"\",\"\",\"\",\"\"," + std::to_string(k) + ",\"\"\r\n";
    std::ofstream("ZAZADE.DAT", std::ios::binary | std::ios::trunc) << records;
  };
  printBesideAfter(
      "vrxu --slots 16383 on a folder of 20 slots, as a process",
      "the copy floor of the file it makes, as a process", 3, twentySlots,
      [](int) {
        runProgram({VRXU_PROGRAM, "--slots", "16383"});
      },
      [] { runProgram({VRXU_COPY_FLOOR}); });
  if (::chdir(here.c_str()) != 0) std::abort();
}

// The run beside the copy floor of the same file.
void printRunBesideFloor() {
  vrxu::SystemFileSystem disk;
  printBeside(
      "Run over the puzzle file", "the copy floor", 0, [&](int) { runOverPuzzleFile(disk); },
      [] { minimalCopy(folder().path); });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  printRunBesideFloor();
  printBatchOptionsBesideFloors();
  printProcessesBesideFloors();
  printSlotCountBesideFloor();
  benchmark::Shutdown();
}
