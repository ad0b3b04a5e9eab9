#include "records/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "base/fatal_error.h"
#include "base/number_text.h"
#include "base/paths.h"
#include "records/file_names.h"

namespace vrxu {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::size_t kWriteBuffer = 64 * 1024;

// What each byte of a text becomes in a record line: a double quote and a byte 26
// cannot stand inside a text, so they become an apostrophe and a blank.
using ByteMap = std::array<char, 256>;

constexpr ByteMap textBytes(bool upper) {
  ByteMap map{};
  for (int b = 0; b < 256; ++b) map[static_cast<std::size_t>(b)] = static_cast<char>(b);
  map['"'] = '\'';
  map[kCtrlZ] = ' ';
  if (upper) {
    for (int b = 'a'; b <= 'z'; ++b)
      map[static_cast<std::size_t>(b)] = static_cast<char>(b - 'a' + 'A');
  }
  return map;
}
constexpr ByteMap kAsGiven = textBytes(false);
constexpr ByteMap kUpper = textBytes(true);

mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

RecordFile::RecordFile(FileSystem& fs) : fs_(fs) {}

RecordFile::~RecordFile() {
  if (mode_ == Mode::kWriting) discardWrite();
}

void RecordFile::requireClosed(const std::string& name) const {
  if (mode_ != Mode::kClosed) {
    throw std::logic_error("RecordFile: " + name + " opened while " + name_ + " is open");
  }
}

void RecordFile::openForReading(const std::string& name) {
  requireClosed(name);
  name_ = name;
  const std::string path = findFileName(fs_, name);
  // Without blocking (a FIFO) and without taking a terminal over (a link to a tty):
  // such files are refused below.
  const int fd = fs_.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  if (fd < 0) {
    int error = errno;
    struct stat info;
    if (error == ENOENT && path.find('/') != std::string::npos &&
        fs_.lstat(folderOf(path).c_str(), &info) != 0) {
      error = ENOTDIR;  // a folder in the name is missing
    }
    throw FatalError(fileErrorMessage(error, FileAction::kOpenForReading), name_);
  }
  struct stat info;
  int error = 0;
  if (fs_.fstat(fd, &info) != 0) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    error = EACCES;  // a folder, a device, a FIFO: not a data file
  }
  // Read into a buffer of the file's size (left uninitialised: the read fills it),
  // growing it should the file grow meanwhile.
  std::size_t capacity = error == 0 ? static_cast<std::size_t>(info.st_size) + 1 : 0;
  std::unique_ptr<char[]> bytes(new char[capacity]);
  std::size_t length = 0;
  while (error == 0) {
    if (length == capacity) {
      const std::size_t grown = capacity * 2 + 4096;
      std::unique_ptr<char[]> larger(new char[grown]);
      std::memcpy(larger.get(), bytes.get(), length);
      bytes = std::move(larger);
      capacity = grown;
    }
    const ssize_t got = fs_.read(fd, bytes.get() + length, capacity - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) error = errno;
    if (got <= 0) break;
    length += static_cast<std::size_t>(got);
  }
  fs_.close(fd);
  if (error != 0) {
    throw FatalError(
        fileErrorMessage(error, error == EACCES ? FileAction::kOpenForReading : FileAction::kRead),
        name_);
  }
  // The data ends at the first byte 26.
  const void* end = std::memchr(bytes.get(), kCtrlZ, length);
  if (end != nullptr)
    length = static_cast<std::size_t>(static_cast<const char*>(end) - bytes.get());
  bytes_ = std::move(bytes);
  data_ = std::string_view(bytes_.get(), length);
  hasZeros_ = std::memchr(data_.data(), '\0', data_.size()) != nullptr;
  pos_ = 0;
  mode_ = Mode::kReading;
}

void RecordFile::openForWriting(const std::string& name) {
  requireClosed(name);
  name_ = name;
  std::string target = findFileName(fs_, name);
  if (!followLinks(fs_, target)) {
    throw FatalError(fileErrorMessage(errno, FileAction::kOpenForWriting), name_);
  }
  struct stat info;
  const bool exists = fs_.lstat(target.c_str(), &info) == 0;
  mode_t mode = 0;
  if (exists) {
    int error = 0;
    if (S_ISDIR(info.st_mode)) {
      error = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
      error = EACCES;
    } else if (fs_.access(target.c_str(), W_OK) != 0) {
      error = errno;
    } else if ((info.st_mode & 0222) == 0) {
      error = EACCES;  // read-only, even for a user the permission bits do not bind
    }
    if (error != 0) throw FatalError(fileErrorMessage(error, FileAction::kOpenForWriting), name_);
    mode = info.st_mode & 0777;
  } else {
    mode = newFileMode();
  }

  std::string pattern = inFolder(folderOf(target), "." + lastPart(target) + ".XXXXXX");
  const int fd = fs_.mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) throw FatalError(fileErrorMessage(errno, FileAction::kOpenForWriting), name_);
  fd_ = fd;
  temp_ = pattern;
  target_ = target;
  if (bufferRoom_ < kWriteBuffer) {
    buffer_.reset(new char[kWriteBuffer]);
    bufferRoom_ = kWriteBuffer;
  }
  buffered_ = 0;
  mode_ = Mode::kWriting;
  if (fs_.fchmod(fd_, mode) != 0) failWrite(errno, FileAction::kOpenForWriting);
  if (exists) (void)fs_.fchown(fd_, info.st_uid, info.st_gid);  // best effort, as the owner
}

void RecordFile::requireWriting() const {
  if (mode_ != Mode::kWriting) {
    throw std::logic_error("RecordFile: a record written to " +
                           (name_.empty() ? std::string("no file") : name_) +
                           ", which is not open for writing");
  }
}

void RecordFile::writeRecord(std::initializer_list<Item> items, TextCase textCase) {
  requireWriting();
  const ByteMap& map = textCase == TextCase::kUpper ? kUpper : kAsGiven;
  // Room for the longest line these items can make, so that it is built in place.
  std::size_t room = items.size() + 1;  // the commas between the items, CR and LF
  for (const Item& item : items) room += item.isNumber ? kMaxNumberText : item.text.size() + 2;
  if (buffered_ + room > bufferRoom_) {
    flushBuffer();
    if (room > bufferRoom_) {  // a line longer than the whole buffer
      buffer_.reset(new char[room]);
      bufferRoom_ = room;
    }
  }
  char* out = buffer_.get() + buffered_;
  bool first = true;
  for (const Item& item : items) {
    if (!first) *out++ = ',';
    first = false;
    if (item.isNumber) {
      out += writeNumberText(item.number, out);
    } else {
      *out++ = '"';
#pragma GCC unroll 8
      for (const char c : item.text) *out++ = map[static_cast<unsigned char>(c)];
      *out++ = '"';
    }
  }
  *out++ = '\r';
  *out++ = '\n';
  buffered_ = static_cast<std::size_t>(out - buffer_.get());
}

void RecordFile::writeLines(std::string_view lines) {
  requireWriting();
  if (lines.empty()) return;
  if (buffered_ + lines.size() <= bufferRoom_) {
    std::memcpy(buffer_.get() + buffered_, lines.data(), lines.size());
    buffered_ += lines.size();
    return;
  }
  // Too long for the buffer: what is buffered goes first, then the lines, from where they are.
  flushBuffer();
  writeAll(lines.data(), lines.size());
}

void RecordFile::flushBuffer() {
  writeAll(buffer_.get(), buffered_);
  buffered_ = 0;
}

void RecordFile::writeAll(const char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = fs_.write(fd_, bytes + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) failWrite(errno, FileAction::kWrite);
    if (wrote == 0) failWrite(ENOSPC, FileAction::kWrite);
    done += static_cast<std::size_t>(wrote);
  }
}

void RecordFile::closeFile() {
  if (mode_ == Mode::kReading) {
    data_ = {};
    bytes_.reset();
    pos_ = 0;
    mode_ = Mode::kClosed;
    return;
  }
  if (mode_ != Mode::kWriting) return;
  flushBuffer();
  if (fs_.fsync(fd_) != 0) failWrite(errno, FileAction::kWrite);
  const int fd = fd_;
  fd_ = -1;
  if (fs_.close(fd) != 0) failWrite(errno, FileAction::kWrite);
  if (fs_.rename(temp_.c_str(), target_.c_str()) != 0) failWrite(errno, FileAction::kWrite);
  temp_.clear();
  mode_ = Mode::kClosed;

  // Make the rename itself durable. The new file is in place by now.
  const int folder = fs_.open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (folder >= 0) {
    const int synced = fs_.fsync(folder);
    const int error = errno;
    fs_.close(folder);
    if (synced != 0 && error == EIO) {
      throw FatalError(fileErrorMessage(error, FileAction::kWrite), name_);
    }
  }
}

void RecordFile::discardWrite() noexcept {
  if (fd_ >= 0) fs_.close(fd_);
  fd_ = -1;
  if (!temp_.empty()) fs_.unlink(temp_.c_str());
  temp_.clear();
  buffered_ = 0;
  mode_ = Mode::kClosed;
}

void RecordFile::failWrite(int error, FileAction action) {
  discardWrite();
  throw FatalError(fileErrorMessage(error, action), name_);
}

void RecordFile::skipBlanks() {
  while (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
}

// After a quoted text or a number ended by a blank: blanks, then one separator.
void RecordFile::afterField() {
  skipBlanks();
  if (pos_ >= data_.size()) return;
  if (data_[pos_] == ',') {
    ++pos_;
  } else if (data_[pos_] == '\r') {
    ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  }
}

namespace {

// The bytes that end a run of ordinary bytes in an unquoted field.
constexpr std::array<bool, 256> endsRun(bool number) {
  std::array<bool, 256> table{};
  table[','] = table['\r'] = table['\n'] = table['\0'] = true;
  table[' '] = number;
  return table;
}
constexpr std::array<bool, 256> kEndsText = endsRun(false);
constexpr std::array<bool, 256> kEndsNumber = endsRun(true);

// Appends data[from, to) to `out` without its zero bytes.
void appendWithoutZeros(std::string& out, std::string_view data, std::size_t from, std::size_t to) {
  while (from < to) {
    const void* zero = std::memchr(data.data() + from, '\0', to - from);
    const std::size_t end =
        zero == nullptr ? to
                        : static_cast<std::size_t>(static_cast<const char*>(zero) - data.data());
    out.append(data, from, end - from);
    from = end + 1;
  }
}

}  // namespace

void RecordFile::failRead() const {
  if (mode_ != Mode::kReading) {
    throw std::logic_error("RecordFile: a field read from " +
                           (name_.empty() ? std::string("no file") : name_) +
                           ", which is not open for reading");
  }
  throw FatalError(messages::kInputPastEnd, name_);
}

std::string_view RecordFile::readField(bool number, bool& quoted) {
  skipBlanks();
  const std::size_t size = data_.size();
  if (mode_ != Mode::kReading || pos_ >= size) failRead();
  const char* const data = data_.data();
  quoted = !number && data[pos_] == '"';
  if (quoted) {
    const std::size_t start = ++pos_;
    const void* quote = std::memchr(data + start, '"', size - start);
    const std::size_t close =
        quote == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(quote) - data);
    const bool zeros = hasZeros_ && std::memchr(data + start, '\0', close - start) != nullptr;
    pos_ = close < size ? close + 1 : size;
    afterField();
    if (!zeros) return {data + start, close - start};
    field_.clear();
    appendWithoutZeros(field_, data_, start, close);
    return field_;
  }
  bool copied = false;  // whether the bytes are gathered in field_
  for (;;) {
    // Take the run of ordinary bytes at once, then look at the byte that ends it.
    const std::size_t start = pos_;
    std::size_t stop = start;
    const auto& special = number ? kEndsNumber : kEndsText;
    while (stop < size && !special[static_cast<unsigned char>(data[stop])]) ++stop;
    pos_ = stop;
    const char c = stop < size ? data[pos_++] : ',';
    if (c == ',' || c == '\r' || c == ' ') {  // the field ends here
      if (c == '\r' && pos_ < size && data[pos_] == '\n') ++pos_;
      if (c == ' ') afterField();
      if (!copied) return {data + start, stop - start};
      field_.append(data + start, stop - start);
      return field_;
    }
    if (!copied) field_.clear();
    copied = true;
    field_.append(data + start, stop - start);
    // A zero byte is dropped; a lone line feed neither ends the field nor stays in
    // it, nor does a CR right after it.
    if (c == '\n' && pos_ < size && data[pos_] == '\r') ++pos_;
  }
}

namespace {

// Whether any byte of `bytes` is a to z, sixteen bytes at a time.
bool hasLowerCase(std::string_view bytes) {
  if (bytes.size() < 16) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  }
  using Bytes = unsigned char __attribute__((vector_size(16)));
  Bytes found{};
  const auto inspect = [&](std::size_t at) {
    Bytes chunk;
    std::memcpy(&chunk, bytes.data() + at, 16);
    found |= (Bytes)((chunk - 'a') < 26);
  };
  for (std::size_t at = 0; at + 16 < bytes.size(); at += 16) inspect(at);
  inspect(bytes.size() - 16);
  std::uint64_t halves[2];
  std::memcpy(halves, &found, 16);
  return (halves[0] | halves[1]) != 0;
}

}  // namespace

std::string_view RecordFile::recordLine(TextCase textCase) const {
  if (mode_ != Mode::kReading || !inWrittenForm_ || lineEnds_ != 1) return {};
  const std::string_view line = data_.substr(recordStart_, pos_ - recordStart_);
  // Every field came with its separator, so one CR LF at the end means the commas
  // came before it.
  if (!line.ends_with("\r\n")) return {};
  if (textCase == TextCase::kUpper && hasLowerCase(line)) return {};
  return line;
}

void RecordFile::replaceText(std::string& text, std::string_view value) {
  text = std::string(value);
}

std::string RecordFile::readText() {
  std::string text;
  readText(text);
  return text;
}

std::string_view RecordFile::anyTextValue() {
  bool quoted = false;
  const std::string_view bytes = readField(false, quoted);
  if (quoted) return bytes;
  // An unquoted text: without leading tabs and blanks and trailing blanks, or, when
  // what is left starts with a double quote, the bytes between it and the next one.
  const std::size_t first = bytes.find_first_not_of("\t ");
  if (first == std::string_view::npos) return {};
  if (bytes[first] == '"') {
    const std::size_t close = bytes.find('"', first + 1);
    return bytes.substr(
        first + 1, close == std::string_view::npos ? std::string_view::npos : close - first - 1);
  }
  const std::size_t last = bytes.find_last_not_of(' ');
  return bytes.substr(first, last - first + 1);
}

float RecordFile::readNumber() {
  // The common case at once: digits that a comma or a line end follows (as in every
  // line this program writes) are the field as they stand, and up to seven of them
  // their value. Anything else is gathered by the reader's rules.
  const std::size_t size = data_.size();
  std::size_t end = pos_;
  while (end < size && data_[end] >= '0' && data_[end] <= '9') ++end;
  std::size_t separator = 0;
  if (end > pos_ && end < size && data_[end] == ',') separator = 1;
  if (end > pos_ && end + 1 < size && data_[end] == '\r' && data_[end + 1] == '\n') separator = 2;
  std::string_view bytes;
  if (separator != 0) {
    bytes = data_.substr(pos_, end - pos_);
    pos_ = end + separator;
    if (separator == 2) ++lineEnds_;
    if (bytes.size() <= 7) {
      // Written back as these digits unless they have a leading zero.
      if (bytes.size() > 1 && bytes[0] == '0') inWrittenForm_ = false;
      return plainDigitsValue(bytes);
    }
    inWrittenForm_ = false;
  } else {
    bool quoted = false;
    bytes = readField(true, quoted);
    inWrittenForm_ = false;
  }
  try {
    return parseNumberField(bytes);
  } catch (const FatalError& e) {
    throw e.inFile(name_);  // "Overflow" names the file it came from
  }
}

}  // namespace vrxu
