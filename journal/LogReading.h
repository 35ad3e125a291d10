#pragma once
// Turning stored journal lines back into events: what the journal viewer relies on.

#include "journal/TChromEvent.h"

#include <string>
#include <string_view>
#include <vector>

namespace journal {

// Splits the text by the separator into the list (cleared first). Parts before each
// separator are added when non-empty or when addEmpty is set; a non-empty rest is added
// at the end, an empty rest never (a trailing separator yields no empty last item).
void StrToStrings(std::string_view text, char separator, std::vector<std::string>& list, bool addEmpty);

// Decodes one stored line (Windows-1251 bytes without CR LF) in place and reads its five
// fields. With fewer than five fields the result stays empty. Device and Uncoded are never
// filled: the day file's folder tells the device.
TChromEvent GetDecodedEvent(std::string& line);

// The time field of a line; exactly 0 reads as today's date at midnight.
double DecodeEventTime(std::string_view text);

// The date of a day file's name without extension ("5-3-2021"): fewer than three "-"-parts
// read as now, parts that form no valid date as 0.
double DecodeEventDate(std::string_view text);

}  // namespace journal
