/*
 * Links one card's view and bound data to its owner. The owner calls Init, SetData and Show in
 * that order; Show stores the callbacks that a tap or a close later uses to report the card's
 * current slot. Hide only plays the exit and tells the owner nothing.
 */
#include "ui/NoticeController.h"

#include "foundation/EmojiHelper.h"
#include "ui/DataBindContext.h"
#include "ui/NoticeView.h"

void NoticeController::Awake() {
    _view = engine::Weak<NoticeView>(GetComponent<NoticeView>());
    _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
}

void NoticeController::Init(engine::GameObject* notice) {
    if (auto view = _view.Lock())
        view->Init(notice);
}

void NoticeController::SetData(std::shared_ptr<engine::Sprite> icon, const std::string& content) {
    if (auto context = _context.Lock()) {
        (*context)["icon"] = std::move(icon);  // none: the earlier icon stays
        (*context)["content"] = EmojiHelper::ParseEmojiSequence(content);
    }
}

int NoticeController::Show(NoticeTransition transition, std::function<void(int)> hideCallback,
                           std::function<void()> showCallback,
                           std::function<void()> clickCallback) {
    // Cards are reused, so the mark left by a tap in the former showing is cleared.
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
    // Stored even without a view, because the hide callback must report the slot the card holds
    // now, not the one it entered with.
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
    // The slot is read after the tap action, so a renumbering caused by that action is already
    // included. The owner frees the slot before the exit starts.
    if (_hideCallback)
        _hideCallback(_position);
    Hide();
}

void NoticeController::Close() {
    if (_hideCallback)
        _hideCallback(_position);
    Hide();
}
