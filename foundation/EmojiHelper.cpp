#include "foundation/EmojiHelper.h"

#include <unicode/uniset.h>
#include <unicode/usetiter.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <unordered_map>

#include "engine/Engine.h"
#include "engine/Services.h"
#include "engine/image/SpriteAtlas.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"

// Sections: the sequence trie from ICU's data, the table service, matching, names, the lookup
// table.

std::map<std::string, std::string, std::less<>> EmojiHelper::_lookup;
bool EmojiHelper::_updated = false;

namespace {

constexpr UChar32 PRESENTATION_SELECTOR = 0xFE0F;
constexpr UChar32 ZERO_WIDTH_JOINER = 0x200D;

}  // namespace

// A trie of code-point sequences with the presentation selectors left out, so that a sequence
// matches with or without them. Immutable once built, so any thread may read it.
class EmojiSequenceTrie {
public:
    EmojiSequenceTrie() {
        _terminal.push_back(false);
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeSet set(icu::UnicodeString(u"[:RGI_Emoji:]"), status);
        if (U_FAILURE(status))
            return;  // no emoji data: nothing matches
        icu::UnicodeSetIterator it(set);
        while (it.next()) {
            if (it.isString()) {
                const icu::UnicodeString& s = it.getString();
                std::vector<UChar32> sequence;
                for (int32_t i = 0; i < s.length(); i = s.moveIndex32(i, 1))
                    sequence.push_back(s.char32At(i));
                Add(sequence);
            } else {
                Add({it.getCodepoint()});
            }
        }
    }

    int Child(int node, UChar32 c) const {
        auto it = _children.find(Key(node, c));
        return it == _children.end() ? -1 : it->second;
    }
    bool Terminal(int node) const { return _terminal[static_cast<std::size_t>(node)]; }

private:
    static std::uint64_t Key(int node, UChar32 c) {
        return (static_cast<std::uint64_t>(node) << 21) | static_cast<std::uint32_t>(c);
    }
    void Add(const std::vector<UChar32>& sequence) {
        int node = 0;
        for (UChar32 c : sequence) {
            if (c == PRESENTATION_SELECTOR)
                continue;
            auto [it, added] =
                _children.try_emplace(Key(node, c), static_cast<int>(_terminal.size()));
            if (added)
                _terminal.push_back(false);
            node = it->second;
        }
        if (node != 0)
            _terminal[static_cast<std::size_t>(node)] = true;
    }

    std::unordered_map<std::uint64_t, int> _children;
    std::vector<bool> _terminal;
};

// ---- the table service

void EmojiSequences::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
    // The job touches ICU only, never the tree.
    auto job = [] { return Built{Build(), std::this_thread::get_id()}; };
    try {
        _job = std::async(std::launch::async, job).share();
    } catch (const std::system_error&) {
        _job = std::async(std::launch::deferred, job).share();  // no thread: the first use builds
    }
}

void EmojiSequences::OnServiceDestroy() {
    if (_job.valid())
        _job.wait();  // the job's thread must not outlive the engine that started it
}

std::shared_ptr<const EmojiSequenceTrie> EmojiSequences::Table() const {
    return _job.get().Table;
}

bool EmojiSequences::IsReady() const {
    return _job.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::thread::id EmojiSequences::BuiltOn() const {
    return _job.get().Thread;
}

std::shared_ptr<const EmojiSequenceTrie> EmojiSequences::Build() {
    return std::make_shared<const EmojiSequenceTrie>();
}

namespace {

// Decodes the code point at offset; malformed bytes read as U+FFFD and advance by one.
UChar32 Next(std::string_view text, std::size_t& offset) {
    int32_t i = static_cast<int32_t>(offset);
    UChar32 c;
    U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
    offset = static_cast<std::size_t>(i);
    return c < 0 ? 0xFFFD : c;
}

// The name of a matched sequence: its code points in lower-case hex, joiners and selectors
// left out, joined by "-".
std::string SequenceName(std::string_view sequence) {
    std::string name;
    for (std::size_t offset = 0; offset < sequence.size();) {
        UChar32 c = Next(sequence, offset);
        if (c == ZERO_WIDTH_JOINER || c == PRESENTATION_SELECTOR)
            continue;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(c));
        if (!name.empty())
            name += "-";
        name += hex;
    }
    return name;
}

}  // namespace

// ---- matching

std::vector<EmojiHelper::Match> EmojiHelper::FindSequences(std::string_view text) {
    const std::shared_ptr<const EmojiSequenceTrie> table =
        engine::Engine::HasCurrent() ? engine::Services::Get<EmojiSequences>()->Table()
                                     : EmojiSequences::Build();
    const EmojiSequenceTrie& trie = *table;
    std::vector<Match> matches;
    std::size_t start = 0;
    while (start < text.size()) {
        // Walk as far as the trie allows and keep the longest whole sequence seen.
        std::size_t offset = start;
        std::size_t matchEnd = 0;
        int node = 0;
        while (offset < text.size()) {
            std::size_t before = offset;
            UChar32 c = Next(text, offset);
            if (c == PRESENTATION_SELECTOR && node != 0) {
                if (matchEnd == before)
                    matchEnd = offset;  // a selector right after a match is part of it
                continue;
            }
            node = trie.Child(node, c);
            if (node < 0)
                break;
            if (trie.Terminal(node))
                matchEnd = offset;
        }
        if (matchEnd > start) {
            std::string_view sequence = text.substr(start, matchEnd - start);
            matches.push_back(
                {start, sequence.size(), BuildNameInEmojiFormat(SequenceName(sequence))});
            start = matchEnd;
        } else {
            Next(text, start);
        }
    }
    return matches;
}

std::string EmojiHelper::ParseEmojiSequence(const std::string& text) {
    if (text.empty())
        return text;
    UpdateLookupTable(false);
    auto matches = FindSequences(text);
    if (matches.empty())
        return text;
    std::string result;
    std::size_t copied = 0;
    for (const auto& match : matches) {
        auto it = _lookup.find(match.Name);
        if (it == _lookup.end())
            continue;  // no sprite draws it: the emoji stays
        result.append(text, copied, match.Offset - copied);
        std::string tag = SPRITE_MASK;
        tag.replace(tag.find("{0}"), 3, it->second);
        result += tag;
        copied = match.Offset + match.Length;
    }
    result.append(text, copied, std::string::npos);
    return result;
}

// ---- names

std::string EmojiHelper::BuildNameInEmojiFormat(std::string_view name) {
    auto slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    auto dot = name.find_last_of('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    if (lower.find('-') == std::string::npos)
        return lower;
    std::string joined;
    std::size_t begin = 0;
    while (begin <= lower.size()) {
        std::size_t end = lower.find('-', begin);
        if (end == std::string::npos)
            end = lower.size();
        std::string part = lower.substr(begin, end - begin);
        if (!part.empty()) {
            if (part.size() < 8)
                part.insert(0, 8 - part.size(), '0');
            joined += part;
        }
        begin = end + 1;
    }
    return joined;
}

// ---- the lookup table

bool EmojiHelper::UpdateLookupTable(bool isForseUpdate) {
    if (_updated && !isForseUpdate)
        return true;
    // No UI yet, no sprites: nothing to map, and the next use looks again.
    if (!engine::Engine::HasCurrent())
        return true;
    auto* ui = engine::Services::Find<engine::UiSystem>();
    if (!ui)
        return true;
    _updated = true;
    // Depth first in fallback order: a set's fallbacks are visited right after it.
    std::vector<std::shared_ptr<engine::SpriteAtlas>> sets{ui->defaultSpriteSet};
    for (std::size_t i = 0; i < sets.size(); ++i) {
        auto set = sets[i];
        if (!set)
            continue;
        for (const auto& sprite : set->sprites()) {
            if (!sprite || sprite->name.empty())
                continue;
            _lookup.try_emplace(BuildNameInEmojiFormat(sprite->name), sprite->name);  // first wins
        }
        std::size_t insertAt = i + 1;
        for (const auto& fallback : set->fallbacks) {
            if (!fallback || std::find(sets.begin(), sets.end(), fallback) != sets.end())
                continue;
            sets.insert(sets.begin() + static_cast<std::ptrdiff_t>(insertAt++), fallback);
        }
    }
    return true;
}

void EmojiHelper::ClearCache() {
    _lookup.clear();
    _updated = false;
}

void EmojiHelper::CheckAndParseEmoji(engine::Label& label, const std::string& text) {
    try {
        label.SetText(ParseEmojiSequence(text));
    } catch (...) {
        // The label keeps what it showed.
    }
}
