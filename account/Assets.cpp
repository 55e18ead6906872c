/*
 * Turns raw push arrays into queue items and plays them one after another through a single card
 * object. Show starts playback only when nothing is playing; the card's callback then reaches
 * OnShowFinish, which starts the next item or marks the queue idle. The card object is kept
 * between items of the same kind and replaced when the kind changes.
 */
#include "account/Assets.h"

#include "account/BaseAssetController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"

Json Assets::BuildData(const Json& raw, AssetTransition transition) {
    switch (transition) {
        case AssetTransition::DEFAULT:
            return Json::Object({{"id", raw[0]}, {"change", raw[1]}, {"total", raw[2]}});
        // Element 1 has no place in the card data: [5, 9, 40, 2] becomes from 5, id 40, count 2.
        case AssetTransition::GIFT:
            return Json::Object({{"from", raw[0]}, {"id", raw[2]}, {"count", raw[3]}});
        case AssetTransition::ACHIEVEMENT:
            return Json::Object(
                {{"id", raw[0]}, {"count", raw[1]}, {"old", raw[2]}, {"stage", raw[3]}});
    }
    return Json::Object();
}

void Assets::Show(const Json& raw, AssetTransition transition) {
    Json data = BuildData(raw, transition);
    Json id = data.Find("id");
    _queue.push_back(AssetData{data, id ? id.AsInt() : 0, transition});
    if (!_isShow)
        ShowAsset();
}

void Assets::ShowAsset() {
    if (_queue.empty()) {
        _isShow = false;
        return;
    }
    _isShow = true;
    // Taken out before the card is touched, so an item whose template fails is dropped and the
    // next Show goes on with the one after it.
    AssetData item = std::move(_queue.front());
    _queue.pop_front();
    auto controller = _controller.Lock();
    // The first item finds no controller, so a card is built even though _previousTransition
    // starts as DEFAULT.
    if (item.Transition != _previousTransition || !controller) {
        if (auto old = _asset.Lock())
            engine::Destroy(old.get());
        const char* path = item.Transition == AssetTransition::GIFT          ? TEMPLATE_GIFT
                           : item.Transition == AssetTransition::ACHIEVEMENT ? TEMPLATE_ACHIEVEMENT
                                                                             : TEMPLATE_ASSET;
        engine::GameObject* asset =
            engine::Instantiate(engine::Engine::Current().resources().LoadTemplate(path), nullptr);
        if (!asset) {
            _isShow = false;
            throw std::runtime_error(std::string("no card template: ") + path);
        }
        _asset = engine::Weak<engine::GameObject>(asset);
        auto* found = asset->GetComponentInChildren<BaseAssetController>(true);
        if (!found) {
            _isShow = false;
            throw std::runtime_error(std::string("no card controller in ") + path);
        }
        controller = std::static_pointer_cast<BaseAssetController>(found->SharedFromBase());
        _controller = engine::Weak<BaseAssetController>(controller);
        controller->Init(asset);
        _previousTransition = item.Transition;
    }
    controller->SetData(item);
    // The callback may come after the service is gone; the weak reference then makes it do
    // nothing.
    auto weak = WeakThis<Assets>();
    controller->Show([weak] {
        if (auto self = weak.Lock())
            self->OnShowFinish();
    });
}

void Assets::OnShowFinish() {
    if (!_queue.empty())
        ShowAsset();
    else
        _isShow = false;
}

void Assets::Hide() {
    // Only the card is told: the queue and _isShow change when its callback arrives.
    if (auto controller = _controller.Lock())
        controller->Hide();
}

void Assets::OnServiceDestroy() {
    if (auto asset = _asset.Lock())
        engine::Destroy(asset.get());
    _queue.clear();
}
