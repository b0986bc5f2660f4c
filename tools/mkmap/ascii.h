// Plain ASCII for place names: Latin letters lose their accents ("Zürich"
// is "Zurich"), letters of their own become their usual Latin spelling ("ß"
// "ss", "Ø" "O", "ł" "l"), Greek and Cyrillic letters are spelt in Latin
// letters, the typographic apostrophe becomes "'", and every other character
// outside printable ASCII goes.
#pragma once

#include <string>
#include <string_view>

namespace zolt::mkmap {

std::string ToAscii(std::string_view utf8);

}  // namespace zolt::mkmap
