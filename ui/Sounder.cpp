/*
 * Looks up a sound in its own catalogue, builds a full resource path and hands it to Sounds
 * together with a channel and a pitch. Playback state lives in Sounds; the only state here is the
 * parsed catalogue and the random generator. Init has to run before either play call can find an
 * entry.
 */
#include "ui/Sounder.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "foundation/Stats.h"
#include "ui/FxChannel.h"
#include "ui/Sounds.h"

namespace {

// The search resumes where the number was written, and digits cannot form a new mark, so the loop
// ends. A mask "card_{0}" with number 3 gives "card_3".
std::string FillMask(const std::string& mask, int number) {
    std::string result = mask;
    const std::string mark = "{0}";
    for (auto at = result.find(mark); at != std::string::npos; at = result.find(mark, at))
        result.replace(at, mark.size(), std::to_string(number));
    return result;
}

}  // namespace

void Sounder::Init() {
    auto text = engine::Engine::Current().resources().LoadText(JSON_FILE);
    if (!text)
        return;
    // A parse error is logged and not passed on. The assignment is then never reached, so the
    // catalogue keeps its earlier content.
    try {
        _data = Json::Parse(*text);
    } catch (const std::exception& e) {
        engine::Services::Get<Stats>()->LogException(
            std::string("Game sounds collection init fail: ") + e.what(), e);
    }
}

void Sounder::PlayRandom(const std::string& type) {
    if (!_data.Has(type))
        return;
    Json entry = _data[type];
    int count = entry["count"].AsInt();
    // The integer distribution requires its lower bound not to exceed its upper one, so a count of
    // 0 must not reach it.
    if (count < 1)
        return;
    int variant = std::uniform_int_distribution<int>(1, count)(_rng);
    float pitch = std::uniform_real_distribution<float>(MIN_PITCH, MAX_PITCH)(_rng);
    if (pitch >= MAX_PITCH)  // float rounding can reach the open end
        pitch = std::nextafter(MAX_PITCH, MIN_PITCH);
    std::string clip = FillMask(entry["mask"].AsString(), variant);
    engine::Services::Get<Sounds>()->PlaySound(entry["path"].AsString() + "/" + clip,
                                               static_cast<FxChannel>(entry["channel"].AsInt()),
                                               true, pitch);
}

void Sounder::Play(const std::string& name) {
    if (!_data.Has(name))
        return;
    Json entry = _data[name];
    engine::Services::Get<Sounds>()->PlaySound(entry["path"].AsString() + "/" + name,
                                               static_cast<FxChannel>(entry["channel"].AsInt()),
                                               true, 1.0f);
}
