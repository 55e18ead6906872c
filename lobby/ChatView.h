#pragma once
// The view of the screen "Chat": the input box that grows with the typed lines and rises above
// the on-screen keyboard, the message list area that ends where the box begins, and the picture
// price hint that fades in, waits and slides away.

#include <string>

#include "engine/Weak.h"
#include "ui/ScreenView.h"

namespace engine {
class AlphaGroup;
class GameObject;
class RectTransform;
}  // namespace engine

class ChatView : public ScreenView {
public:
    static constexpr int MAX_LINES_COUNT = 5;
    static constexpr float LINE_HEIGHT = 40.0f;
    static constexpr float MIN_INPUT_HEIGHT = 178.0f;
    static constexpr float DURATION = 0.3f;
    static constexpr float HIDE_DELAY = 2.0f;
    static constexpr float OFFSET_PRICE = -32.0f;

    engine::Weak<engine::GameObject> InputRect;
    engine::Weak<engine::GameObject> ImagePrice;
    engine::Weak<engine::GameObject> ContainerRect;

    std::string Name() const override { return "Chat"; }

    void SetInputBoxLines(int lines);
    void MoveInputBox(float height);
    void ShowImagePrice();
    float CurrentHeight() const { return _currentHeight; }

private:
    float _currentHeight = 0;
    engine::Weak<engine::AlphaGroup> _group;
};
