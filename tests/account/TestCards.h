#pragma once
// Card templates for the announcement tests: "Prefabs/Asset", "Prefabs/Gift" and
// "Prefabs/Achievement" each build a root with a child carrying a TestCard, which records what
// it is asked and keeps the finish callback of the card being played for the test to run.

#include <functional>
#include <string>
#include <vector>

#include "account/BaseAssetController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"

namespace accounttest {

struct CardLog {
    struct Shown {
        std::string kind;  // template path
        int object = 0;    // serial of the card object
        AssetData data;
    };
    std::vector<Shown> shown;
    int objects = 0;
    std::function<void()> finish;  // of the card being played
};

class TestCard : public BaseAssetController {
public:
    TestCard(CardLog* log, std::string kind) : _log(log), _kind(std::move(kind)) {}
    void Init(engine::GameObject*) override { _object = ++_log->objects; }
    void Show(std::function<void()> callback) override {
        _log->shown.push_back({_kind, _object, _data});
        _log->finish = std::move(callback);
    }
    void Hide() override {}
    void SetData(const AssetData& data) override { _data = data; }

private:
    CardLog* _log;
    std::string _kind;
    AssetData _data;
    int _object = 0;
};

inline void RegisterCards(engine::Engine& engine, CardLog* log) {
    for (const char* path : {"Prefabs/Asset", "Prefabs/Gift", "Prefabs/Achievement"})
        engine.resources().RegisterTemplate(
            path, [log, kind = std::string(path)](engine::GameObject& root) {
                engine::GameObject::Create("Card", &root)->AddComponent<TestCard>(log, kind);
            });
}

// Runs the finish callback of the card being played (once).
inline void FinishCard(CardLog& log) {
    auto finish = std::exchange(log.finish, nullptr);
    if (finish)
        finish();
}

}  // namespace accounttest
