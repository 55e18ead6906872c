/*
 * Parses the level table into memory on the first successful Init and answers lookups from it;
 * until then a lookup gives 0.
 */
#include "account/AssetInfo.h"

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "foundation/Frontend.h"
#include "foundation/Stats.h"

void AssetInfo::Init() {
    if (_isInited)
        return;
    auto text = engine::Engine::Current().resources().LoadText(JSON_FILE);
    if (!text)
        return;
    try {
        Json data = Json::Parse(*text);
        if (!data.IsObject())
            throw JsonError("the level table is not a JSON object");
        // Stored only after the object check, so a broken table leaves _isInited false and the
        // next Init parses again.
        _data = data;
        _isInited = true;
    } catch (const std::exception& error) {
        engine::Services::Get<Stats>()->LogException(
            Frontend::Format("Assets info init fail: {0}", {error.what()}), error);
    }
}

int AssetInfo::GetLevel(const std::string& id) const {
    if (!_isInited)
        return 0;
    Json entry = _data.Find(id);
    Json level = entry ? entry.Find("level") : Json();
    // {"7": {"level": 3}} gives 3 for "7"; a level stored as a string gives 0.
    return level && level.IsNumber() ? level.AsInt() : 0;
}
