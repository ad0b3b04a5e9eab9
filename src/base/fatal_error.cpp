/*
 * Turns an errno into one of the fixed messages, and a FatalError into one line of text. fileError
 * is the way in for a failed file operation: it takes the message from fileErrorMessage and adds
 * the system's own wording as the detail, which errorLine puts last. No state is kept between
 * calls.
 */
#include "base/fatal_error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/platform.h"

namespace vrxu {

CodeLocation CodeLocation::of(const char* file, unsigned line) {
  // Only the part after the last slash is hashed, so the build directory does not change the
  // segment; files of the same name in different directories share one.
  const char* slash = std::strrchr(file, '/');
  const char* name = slash != nullptr ? slash + 1 : file;
  std::uint32_t hash = 2166136261u;  // FNV-1a of the file's own name
  for (const char* p = name; *p != '\0'; ++p) {
    hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
  }
  // The hash's two halves are folded into 16 bits; a line above 65535 keeps its low 16 bits, so
  // 65537 gives 1.
  return {static_cast<std::uint16_t>(hash ^ (hash >> 16)), static_cast<std::uint16_t>(line)};
}

std::string CodeLocation::text() const {
  // Four hex digits, a colon, four more and the closing null fill the ten bytes exactly.
  char buffer[10];
  std::snprintf(buffer, sizeof buffer, "%04X:%04X", segment, offset);
  return buffer;
}

const char* fileErrorMessage(int error, FileAction action) {
  switch (error) {
    case ENOENT:
      return action == FileAction::kOpenForReading ? messages::kFileNotFound
                                                   : messages::kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return messages::kPathNotFound;
    case EACCES:
    case EISDIR:
      return messages::kAccessError;
    case EPERM:
    case EROFS:
    case EAGAIN:
    case ETXTBSY:
    case EBUSY:
      return messages::kPermissionDenied;
    case EMFILE:
    case ENFILE:
      return messages::kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return messages::kDiskFull;
    case ENXIO:
    case ENODEV:
      return messages::kDiskNotReady;
    case EIO:
      return messages::kDeviceIoError;
    default:
      if (platform::isNoMediumError(error)) return messages::kDiskNotReady;
      if (platform::isMediumTypeError(error)) return messages::kDiskMediaError;
      // An errno without a case ends here; fileError's detail still tells its real cause.
      return action == FileAction::kOpenForReading ? messages::kFileNotFound
                                                   : messages::kDeviceIoError;
  }
}

std::string errorLine(const FatalError& error) {
  std::string line = "vrxu: ";
  if (!error.fileName().empty()) {
    line += error.fileName();
    // A line number is told only along with a file name.
    if (error.line() > 0) line += ":" + std::to_string(error.line());
    line += ": ";
  }
  line += error.message();
  if (!error.detail().empty()) line += ": " + error.detail();
  return line;
}

bool isRecordFault(const FatalError& error) {
  // The texts are compared, not the pointers, and kind() plays no part.
  const std::string& message = error.message();
  return message == messages::kInputPastEnd || message == messages::kOverflow ||
         message == messages::kBadRecordNumber || message == messages::kSubscriptOutOfRange;
}

FatalError fileError(int error, FileAction action, std::string fileName, CodeLocation where) {
  // `where` is handed on, since the constructor's default would name this line instead of the
  // caller's.
  FatalError failure(FailureKind::kFile, fileErrorMessage(error, action), std::move(fileName),
                     where);
  // A missing file says all there is to say already.
  return error == ENOENT ? failure : failure.withDetail(std::strerror(error));
}

}  // namespace vrxu
