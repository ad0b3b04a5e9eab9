// The record line, the form of every data file: fields separated by commas and ended
// by CR LF, texts between double quotes, numbers as their number text. This header
// holds what the reader and the writer of such lines share.
#pragma once

#include <cstddef>
#include <string_view>

namespace vrxu {

// How the texts of a record are written: as they are, or with a to z in upper case.
enum class TextCase { kAsGiven, kUpper };

// A byte 26 (Ctrl-Z) ends the data of a file being read.
inline constexpr char kEndOfData = 26;

// The line that the byte at `offset` of `bytes` stands on, from 1: a line ends with
// CR LF, a lone CR or a lone LF, as text editors count them.
int lineOf(std::string_view bytes, std::size_t offset);

}  // namespace vrxu
