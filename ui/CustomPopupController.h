#pragma once
// The base controller of every custom popup (profile, gift, sign-in, smileys, ...). Popup.Custom
// makes the template's instance, sets Data and calls Show; the base runs the entry and exit,
// calls the subclass at set moments and announces every show and hide on the signal bus.
//
// Life of one popup: OnInit, PopupShow, the slide-in with OnShowed as it starts; a close
// (OnButtonClick, OnPopupResult, a tap on the shade after SetLazyClose, Hide, Popup.HideCustom)
// sends PopupHide as the exit starts and delivers the result right after; when the 0.3 s exit
// ends the owner releases the block and destroys the popup, then OnHided runs.

#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "foundation/Json.h"
#include "ui/PopupTransition.h"

class CustomPopupView;

class CustomPopupController : public engine::Component {
public:
    // The data given to Popup.Custom; absent when none.
    Json Data;

    // Called by Popup.Custom only; hideCallback is the owner's end of the popup.
    void Show(engine::GameObject* popup, PopupTransition transition,
              std::function<void(Json)> callback, std::function<void()> hideCallback);
    // Closes without a result.
    void Hide();
    // Closes and passes the index to the callback; acts once per popup.
    void OnButtonClick(int index);
    // Closes and passes data to the callback; every call does.
    void OnPopupResult(Json data);
    // A tap on the shade closes the popup like Hide.
    void SetLazyClose();

protected:
    void Awake() override;
    virtual void OnInit() {}
    virtual void OnShowed() {}
    virtual void OnHided() {}

    CustomPopupView* View() const;

private:
    engine::Weak<CustomPopupView> _view;
    std::function<void(Json)> _callback;
    std::function<void()> _hideCallback;
    PopupTransition _transition = PopupTransition::DEFAULT;
    bool _isClicked = false;
};
