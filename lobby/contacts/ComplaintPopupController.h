#pragma once
// The complaint popup: reports another player to the lobby ("Com") with an optional reason
// typed in a native text field. Data: {"id": the reported player}. A success closes it, says
// thanks and sends IProfileAction.ComplaintSent; a refusal keeps it open for another try. A
// captcha demand hands the request over: only the repeated request's reply counts, and it
// counts also when the captcha prompt has replaced this popup.

#include <cstdint>

#include "engine/Weak.h"
#include "foundation/Json.h"
#include "net/Connection.h"
#include "ui/CustomPopupController.h"

class AvatarController;
class Caches;
class Client;
class ComplaintPopupView;
class Connector;
class DataBindContext;
class Loader;
class MobileInputField;
class Notice;
class Popup;
class Stats;

class ComplaintPopupController : public CustomPopupController {
public:
    // The template's controls.
    void EnterReason();
    void Complaint();
    // Hardware.OnKeyboardAction while shown.
    void OnKeyboardAction(bool isShow, int height);

protected:
    void OnInit() override;
    void OnShowed() override;
    void OnHided() override;
    void OnDestroy() override;

private:
    // The reply callback of "Com" for the reported player; it outlives the popup.
    static Connection::Callback MakeCallback(engine::Weak<ComplaintPopupController> weak,
                                             std::int64_t id);
    static void OnComplaint(ComplaintPopupController* popup, std::int64_t id, const Json& reply,
                            const Connection::Callback& retry);
    void OnUserInfo(std::int64_t id, const Json& info);
    void DetachKeyboard();
    std::int64_t Id() const;

    engine::Weak<ComplaintPopupView> _currentView;
    engine::Weak<AvatarController> _avatar;
    engine::Weak<DataBindContext> _context;
    engine::Weak<MobileInputField> _reasonInput;
    Connector* _connector = nullptr;
    Loader* _loader = nullptr;
    Popup* _popup = nullptr;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    Notice* _notice = nullptr;
    Stats* _stats = nullptr;
    int _keyboard = -1;
    Connection::Callback _onComplaint;
};
