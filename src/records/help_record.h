// The help text VRXHU.DAT: records of a number and a text. The number 1 ends a page;
// any other number makes the text a line of the page. How one record is read; the
// help viewer shows them, and --check reads them as it does.
#pragma once

#include <string>

#include "records/record_reader.h"

namespace vrxu {

struct HelpRecord {
  float number = 0;
  std::string text;

  bool endsThePage() const { return number == 1.0f; }
};

// The next record: a number, then a text.
inline HelpRecord readHelpRecord(RecordReader& reader) {
  reader.startRecord();
  HelpRecord record;
  record.number = reader.readNumber();
  record.text = reader.readText();
  return record;
}

}  // namespace vrxu
