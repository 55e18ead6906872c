#pragma once
// The controller of a menu screen, on the same object as its view. It listens to the navigator's
// screen events from the moment its object becomes active (or its screen is shown again while it
// is still sliding out) until its screen starts to hide (or the menu scene is left), so the
// events reach exactly the controller of the screen concerned:
//   OnStartShow(data)  the screen was activated and starts to slide in; data is the parsed
//                      "screen_data" (absent when there was none or it was not a JSON object)
//   OnShowed()         the slide-in has ended
//   OnHide()           the screen starts to slide out (or the menu scene is left)
// Screens open others through Screen(...) and go back through Back(), both kept in the history.

#include <string>

#include "engine/Component.h"
#include "foundation/Json.h"

class Navigator;

class ScreenController : public engine::Component {
public:
    virtual void OnShowed() {}
    virtual void OnStartShow(Json data) { (void)data; }
    virtual void OnHide() {}
    virtual void Back();
    virtual void Screen(const std::string& screen);
    virtual void Screen(const std::string& screen, Json data);

    // Starts listening to the navigator's screen events (again), as becoming active does.
    void Subscribe();
    // Stops listening to the navigator's screen events.
    void Unsubscribe();
    bool IsListening() const { return _startShowId != 0; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    Navigator* _navigator = nullptr;

private:
    void StartShowHandler();
    void StartHideHandler();

    int _startShowId = 0, _showedId = 0, _startHideId = 0;
};
