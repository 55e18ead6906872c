#pragma once
// The menu scene's controller: opens the first screen (the restored screen path, else "Main")
// and fades the menu's background in on the main screen and out on every other one.

#include <string>

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class Graphic;
}
class Navigator;

class MenuController : public engine::Component {
public:
    static constexpr float DURATION = 0.2f;  // the background fade

    engine::Weak<engine::Graphic> MainBackgroundImage;

    void OnScreenStartShow(const std::string& screen);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Navigator* _navigator = nullptr;
    int _screenHandler = -1;
};
