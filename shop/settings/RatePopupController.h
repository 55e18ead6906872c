#pragma once
// The rate-the-app popup the main screen opens after a big win. A star stores the rating and
// closes the popup; a low rating (one to three stars) then opens a mail to support, a high one
// the store's review. Its showing clears "rate_need_show"; "Don't show" turns it off for good.

#include <memory>

#include "engine/Weak.h"
#include "ui/CustomPopupController.h"
#include "ui/CustomPopupView.h"

class Client;
class DataBindContext;
class Exec;
class Stats;
class User;

namespace engine {
struct Sprite;
}

class RatePopupView : public CustomPopupView {};

class RatePopupController : public CustomPopupController {
public:
    static constexpr const char* ICON_MASK = "star-{0}";
    static constexpr float HIDE_DELAY = 0.35f;
    static constexpr int STARS = 5;
    // The highest star index that leads to support rather than to the review.
    static constexpr int SUPPORT_MAX = 2;

    // Set in the template.
    std::shared_ptr<engine::Sprite> EnabledIcon, DisabledIcon;

    // The star buttons, index 0 to 4.
    void Rate(int index);
    void DontShow();
    void SendToSupport();
    // The mail itself, which needs no popup (it opens after the popup has gone).
    static void SendSupportMail();

protected:
    void OnInit() override;
    void OnShowed() override;

private:
    void ShowStars(int lit);

    Stats* _stats = nullptr;
    Client* _client = nullptr;
    User* _user = nullptr;
    Exec* _exec = nullptr;
    engine::Weak<DataBindContext> _context;
    bool _isRated = false;
};
