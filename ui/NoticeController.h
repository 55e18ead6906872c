#pragma once
// One notice card's controller: its icon and text (bind keys "icon" and "content"), its slot,
// the tap (once per showing) and the close control.

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "engine/image/Sprite.h"
#include "ui/NoticeTransition.h"

class DataBindContext;
class NoticeView;

class NoticeController : public engine::Component {
public:
    void Init(engine::GameObject* notice);
    void SetData(std::shared_ptr<engine::Sprite> icon, const std::string& content);
    // hideCallback(slot) removes the card from its owner; returns the card's slot.
    int Show(NoticeTransition transition, std::function<void(int)> hideCallback,
             std::function<void()> showCallback, std::function<void()> clickCallback);
    void Hide();
    void Move(int position);
    // Bound to a tap on the card.
    void OnClick();
    // Closes the card without the tap action.
    void Close();

    int Position() const { return _position; }

protected:
    void Awake() override;

private:
    engine::Weak<NoticeView> _view;
    engine::Weak<DataBindContext> _context;
    std::function<void(int)> _hideCallback;
    std::function<void()> _clickCallback;
    NoticeTransition _transition = NoticeTransition::DEFAULT;
    int _position = -1;
    bool _isClicked = false;
};
