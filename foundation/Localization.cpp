/*
 * Looks up texts by key in the current language and tells live components when that language
 * changes. Creation fills _table and _language, and the lookups read these two fields. SetLanguage
 * replaces the code, saves it and then broadcasts. TryGet can report a miss as none, while Get,
 * GetPlural and GetError return some string in every case.
 */
#include "foundation/Localization.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/Logger.h"
#include "foundation/Settings.h"
#include "foundation/Stats.h"

void Localization::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
    if (auto text = engine::Engine::Current().resources().LoadText(RESOURCE))
        _table = StringTable::Parse(*text);
    // While this code is empty, TryGet echoes the key without searching the table.
    _language = Settings::Load(LANGUAGE_KEY, std::string());
}

void Localization::SetLanguage(const std::string& language) {
    if (language.empty() || language == _language)
        return;
    // Set before the broadcast, so an OnLocalize that calls Get already reads the new language.
    _language = language;
    Settings::Save(LANGUAGE_KEY, language);
    BroadcastLocalize();
}

std::optional<std::string> Localization::TryGet(const std::string& key) const {
    if (_language.empty())
        return key;
    return _table.Find(key, _language);
}

std::string Localization::Get(const std::string& key) const {
    if (auto text = TryGet(key))
        return *text;
    return key;
}

std::string Localization::GetError(const std::string& key) const {
    if (auto text = TryGet(key))
        return *text;
    // The server sent a code the table does not know (or none at all): the player still reads
    // a sentence, and the log keeps what was missing.
    Logger::Warn("Localization: no text for " + key);
    return Get(BaseLocalizations::Common::ERROR_GENERAL);
}

std::string Localization::GetPlural(long long count, const std::string& key) const {
    // Forms are tried in the order given, and the first one with a text wins.
    for (const std::string& form : StringTable::PluralKeys(count, key))
        if (auto text = _table.Find(form, _language))
            return *text;
    return Get(key);
}

void Localization::BroadcastLocalize() {
    // Collect first: a component that localises may change the tree.
    auto& scenes = engine::Engine::Current().scenes();
    std::vector<engine::Scene*> all = scenes.LoadedScenes();
    // Appended so that components under objects kept across scene loads are reached too.
    all.push_back(&scenes.DontDestroyOnLoadScene());
    // Weak handles, because one OnLocalize may destroy a component that is still waiting in this
    // list.
    std::vector<engine::Weak<engine::Component>> targets;
    for (engine::Scene* scene : all)
        for (engine::GameObject* root : scene->RootObjects())
            for (ILocalizable* item : root->GetComponentsInChildren<ILocalizable>())
                if (auto* component = dynamic_cast<engine::Component*>(item))
                    targets.emplace_back(component);
    for (auto& target : targets) {
        auto alive = target.Lock();
        if (!alive)
            continue;
        // An exception is reported and stays with its component; the remaining targets are still
        // called.
        try {
            dynamic_cast<ILocalizable&>(*alive).OnLocalize();
        } catch (...) {
            Stats::Report("Localize crash", std::current_exception());
        }
    }
}
