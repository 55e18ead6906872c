#include "ui/NoticeController.h"

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "foundation/EmojiHelper.h"
#include "ui/NoticeView.h"

void NoticeController::Awake() {
    _view = engine::Weak<NoticeView>(GetComponent<NoticeView>());
}

void NoticeController::Init(engine::GameObject* notice) {
    if (auto view = _view.Lock())
        view->Init(notice);
}

// The template names each bound label and image after its key.
void NoticeController::BindText(const std::string& key, const std::string& text) {
    gameObject()->VisitTree(true, [&](const engine::GameObject& object) {
        if (object.name() == key)
            if (auto* label = object.GetComponent<engine::Label>())
                label->SetText(text);
        return true;
    });
}

void NoticeController::BindSprite(const std::string& key,
                                  const std::shared_ptr<engine::Sprite>& sprite) {
    if (!sprite)
        return;  // a null value leaves what is shown
    gameObject()->VisitTree(true, [&](const engine::GameObject& object) {
        if (object.name() == key)
            if (auto* image = object.GetComponent<engine::Image>())
                image->sprite = sprite;
        return true;
    });
}

void NoticeController::SetData(std::shared_ptr<engine::Sprite> icon, const std::string& content) {
    BindSprite("icon", icon);
    BindText("content", EmojiHelper::ParseEmojiSequence(content));
}

int NoticeController::Show(NoticeTransition transition, std::function<void(int)> hideCallback,
                           std::function<void()> showCallback,
                           std::function<void()> clickCallback) {
    _isClicked = false;
    _transition = transition;
    _hideCallback = std::move(hideCallback);
    _clickCallback = std::move(clickCallback);
    auto view = _view.Lock();
    _position = view ? view->Show(transition, std::move(showCallback)) : -1;
    _isClicked = false;
    return _position;
}

void NoticeController::Hide() {
    if (auto view = _view.Lock())
        view->Hide(_transition);
}

void NoticeController::Move(int position) {
    _position = position;
    if (auto view = _view.Lock())
        view->Move(position, _transition);
}

void NoticeController::OnClick() {
    if (_isClicked)
        return;
    _isClicked = true;
    if (_clickCallback)
        _clickCallback();
    if (_hideCallback)
        _hideCallback(_position);
    Hide();
}

void NoticeController::Close() {
    if (_hideCallback)
        _hideCallback(_position);
    Hide();
}
