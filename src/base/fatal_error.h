// FatalError: the one error path of the program. Every failing file or console
// operation throws it with the message the user reads; main() catches it once and
// shows the fatal error report. This header also holds the messages and the table
// that turns an errno into one. It owns nothing but its texts.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#if __has_include(<source_location>)
#include <source_location>
#endif

namespace vrxu {

// The place in the code that failed, shown in the report as SSSS:OOOO. It is taken
// from the throwing file's name and line, so it is the same in every run of a build.
// VRXU_HERE is that place where it is written: std::source_location where the standard
// library has it, else the compilers' built-ins, else no place at all.
struct CodeLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  static CodeLocation of(const char* file, unsigned line);
  std::string text() const;  // "0F3A:0012"
};

#if defined(__cpp_lib_source_location)
#define VRXU_HERE                                                       \
  ::vrxu::CodeLocation::of(std::source_location::current().file_name(), \
                           static_cast<unsigned>(std::source_location::current().line()))
#elif defined(__GNUC__) || defined(__clang__)
#define VRXU_HERE \
  ::vrxu::CodeLocation::of(__builtin_FILE(), static_cast<unsigned>(__builtin_LINE()))
#else
#define VRXU_HERE ::vrxu::CodeLocation::of("", 0)
#endif

// What kind of failure a FatalError is, for those who choose by it (the statuses of
// the batch options): a file that cannot be reached, read or written; a record or a
// value in it that cannot be read; or a call the program makes wrongly.
enum class FailureKind { kFile, kRecord, kProgram };

class FatalError : public std::runtime_error {
 public:
  // A default argument is taken where the call is written: the place of the throw.
  FatalError(FailureKind kind, const std::string& message, std::string fileName = {},
             CodeLocation where = VRXU_HERE)
      : std::runtime_error(message),
        kind_(kind),
        message_(message),
        fileName_(std::move(fileName)),
        where_(where) {}

  FailureKind kind() const { return kind_; }
  const std::string& message() const { return message_; }
  const std::string& fileName() const { return fileName_; }
  // The line of the file where the record that could not be read begins; 0: none.
  int line() const { return line_; }
  CodeLocation where() const { return where_; }
  // What the line on standard error adds to the message (the screen shows only the
  // message): which value was wrong, and what it held. Often empty.
  const std::string& detail() const { return detail_; }

  // The same failure, told as coming from the file `fileName` (a value read from it).
  FatalError inFile(std::string fileName) const {
    FatalError error = *this;
    error.fileName_ = std::move(fileName);
    return error;
  }
  FatalError withDetail(std::string detail) const {
    FatalError error = *this;
    error.detail_ = std::move(detail);
    return error;
  }
  FatalError atLine(int line) const {
    FatalError error = *this;
    error.line_ = line;
    return error;
  }

 private:
  FailureKind kind_;
  std::string message_;
  std::string fileName_;
  CodeLocation where_;
  std::string detail_;
  int line_ = 0;
};

// The failure's line for standard error, the one form every way of the program tells
// it in: the program, the file (when there is one) with the line of the record that
// could not be read, the message and what a screen leaves out (the cause as the system
// gave it, the value that was wrong): "vrxu: ZAZADE.DAT:20: Input past end of file".
std::string errorLine(const FatalError& error);

// Thrown when SIGTERM, SIGHUP or SIGINT arrived, at the next point where the program
// can stop safely: it unwinds (discarding a file being written), restores the terminal
// and exits with 128 plus the signal number.
struct SignalExit {
  int signalNumber;
};

namespace messages {
inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kSubscriptOutOfRange = "Subscript out of range";
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kPathNotFound = "Path not found";
inline constexpr const char* kAccessError = "Path/File access error";
inline constexpr const char* kPermissionDenied = "Permission denied";
inline constexpr const char* kTooManyFiles = "Too many files";
inline constexpr const char* kDiskFull = "Disk full";
inline constexpr const char* kDiskNotReady = "Disk not ready";
inline constexpr const char* kDiskMediaError = "Disk-media error";
inline constexpr const char* kDeviceIoError = "Device I/O error";
inline constexpr const char* kInputPastEnd = "Input past end of file";
inline constexpr const char* kBadRecordNumber = "Bad record number";
inline constexpr const char* kOverflow = "Overflow";
inline constexpr const char* kOutOfMemory = "Out of memory";
}  // namespace messages

// What a failed file operation tells the user: the message for an errno.
enum class FileAction { kOpenForReading, kOpenForWriting, kRead, kWrite };
const char* fileErrorMessage(int error, FileAction action);

// The failure of a file operation on `fileName` with `error`: the message for it, and
// as the detail the cause as the system gives it ("Read-only file system"), in the
// system's own words whatever the user's language (none for a missing file, which
// the message says).
FatalError fileError(int error, FileAction action, std::string fileName,
                     CodeLocation where = VRXU_HERE);

}  // namespace vrxu
