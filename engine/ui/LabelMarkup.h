#pragma once
// Rich-text markup of labels, parsed into runs of one style.
//   <color=#rrggbb[aa]> <color="#rrggbb"> <color=red> <#rrggbb> ... </color>
//   <size=40> <size=150%> <size=+4> ... </size>     <b> </b> <i> </i> <u> </u> <s> </s>
//   <link="address"> ... </link>                    <sprite name="1f600">   <br>
//   &lt; &gt; &amp; stand for < > &.
// A tag that is not one of these stays as literal text. EscapeMarkup makes any text (a player's
// name or message) show literally, so it can never open a tag.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Transform.h"

namespace engine {

struct TextStyle {
    Color color{1, 1, 1, 1};
    float size = 32;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    std::string link;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextRun {
    enum class Kind { Text, Sprite };
    Kind kind = Kind::Text;
    std::string text;  // UTF-8 text, or the sprite name
    TextStyle style;
};

std::vector<TextRun> ParseMarkup(std::string_view markup, const TextStyle& base);
std::string EscapeMarkup(std::string_view text);
// The text a reader sees, tags removed (sprites dropped).
std::string StripMarkup(std::string_view markup);

}  // namespace engine
