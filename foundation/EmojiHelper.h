#pragma once
// Replaces emoji in player names, chat and dialog texts with the rich-text renderer's inline sprite
// tags, so that emoji the UI font cannot draw show as pictures.
//
// Sequences are matched whole (keycaps, modifiers, flags, tag flags, joiner sequences) against the
// recommended emoji sequences of the Unicode data that ICU carries; presentation selectors
// (U+FE0F) are optional wherever they stand. A match becomes a tag only when a sprite of the
// renderer's sprite sets carries its normalised name; everything else stays as it is.

#include <cstddef>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Services.h"

namespace engine {
class Label;
}

class EmojiSequenceTrie;

// The table of whole emoji sequences. Building it from ICU's data takes tens of milliseconds, so
// the service starts a background job for it when it is created (at start-up, long before the
// first text with emoji is shown) and survives scene loads. A caller that needs the table before
// the job is done waits for it.
class EmojiSequences : public engine::Service<EmojiSequences> {
public:
    void OnServiceCreate() override;
    void OnServiceDestroy() override;

    // The table; blocks until the job is done. Rethrows what the job threw.
    std::shared_ptr<const EmojiSequenceTrie> Table() const;
    // Whether the job is done, without waiting for it.
    bool IsReady() const;
    // The thread that built the table; waits for it like Table().
    std::thread::id BuiltOn() const;

    // Builds a table on the calling thread.
    static std::shared_ptr<const EmojiSequenceTrie> Build();

private:
    struct Built {
        std::shared_ptr<const EmojiSequenceTrie> Table;
        std::thread::id Thread;
    };
    std::shared_future<Built> _job;
};

class EmojiHelper {
public:
    static constexpr const char* SPRITE_MASK = "<sprite name=\"{0}\">";
    static constexpr const char* DRAW_SELECTOR = "fe0f";
    static constexpr const char* NULL_SPACE = "200d";

    // One emoji sequence found in a text (byte offsets into the UTF-8 text).
    struct Match {
        std::size_t Offset = 0;
        std::size_t Length = 0;
        std::string Name;  // normalised name, the key of the lookup table
    };

    EmojiHelper() = delete;

    // The text with every emoji that has a sprite replaced by its tag.
    static std::string ParseEmojiSequence(const std::string& text);
    // Builds the lookup table from the UI's default sprite set and its fallbacks when it is not
    // built yet, or again (adding) when forced.
    static bool UpdateLookupTable(bool isForseUpdate);
    // The name without folder and extension, lower-cased; names with "-" become their parts, each
    // padded to eight digits, joined ("1F468-1F469" gives "0001f4680001f469").
    static std::string BuildNameInEmojiFormat(std::string_view name);
    // Forgets the lookup table; the next use builds it again.
    static void ClearCache();
    // Sets the label's text to ParseEmojiSequence(text); on any failure the label keeps its text.
    static void CheckAndParseEmoji(engine::Label& label, const std::string& text);

    // Every whole emoji sequence in text, in order, without overlaps. Uses the EmojiSequences
    // service's table; without a running engine a table is built for the call.
    static std::vector<Match> FindSequences(std::string_view text);

private:
    // Class-level state: normalised name -> sprite name, built once per run.
    static std::map<std::string, std::string, std::less<>> _lookup;
    static bool _updated;
};
