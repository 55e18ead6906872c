#pragma once
// The look of one notice card: parked above the top edge, it slides down into its slot (shaking
// after an error or warning entry, pulsing after a success), moves up when cards above it leave
// and slides away to the left. Slot p rests at anchored y = -(8 + start offset + 136 p).

#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "engine/ui/RectTransform.h"
#include "ui/NoticeTransition.h"

class Client;
class IPoolObject;

class NoticeView : public engine::Component {
public:
    static constexpr float DURATION = 0.3f;
    static constexpr float NOTICE_HEIGHT = 128;
    static constexpr float NOTICE_OFFSET = 8;
    static constexpr float SHAKE_DURATION = 0.5f;
    static constexpr float SHAKE_STRENGTH = 10;
    static constexpr engine::Vector3 SCALE_SIZE{1.1f, 1.1f, 1.1f};
    static constexpr float SCALE_DURATION = 0.15f;

    // Anchored y of a slot.
    float SlotY(int position) const;

    void Init(engine::GameObject* notice);
    // callback runs when the entry starts; returns the card's slot.
    int Show(NoticeTransition transition, std::function<void()> callback);
    // Slides away, then goes back to the pool.
    void Hide(NoticeTransition transition);
    void Move(int position, NoticeTransition transition);

protected:
    void Awake() override;

private:
    engine::RectTransform* Rect() const;

    engine::Weak<engine::GameObject> _notice;
    IPoolObject* _obj = nullptr;  // the card's own pooled-object component
    Client* _client = nullptr;
    float _startOffset = 0;
    bool _isInited = false;
};
