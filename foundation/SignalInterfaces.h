#pragma once
// The signals of the signal bus: each interface extends IGlobalSubscriber, and a class receives a
// signal by implementing its interface and subscribing itself (see Signals.h).

#include <cstdint>
#include <string>

#include "foundation/Json.h"

// Marker base of every signal interface. Virtual inheritance lets one class implement several
// signals while remaining one subscriber.
class IGlobalSubscriber {
public:
    virtual ~IGlobalSubscriber() = default;
};

class IAuthAction : public virtual IGlobalSubscriber {
public:
    virtual void AuthComplete() = 0;
};

class IUserInfo : public virtual IGlobalSubscriber {
public:
    virtual void UserInfo(std::int64_t id, Json data) = 0;
};

class IUserAction : public virtual IGlobalSubscriber {
public:
    virtual void LoadAchievements() = 0;
};

class IUpdateAchievement : public virtual IGlobalSubscriber {
public:
    virtual void UpdateAchievement() = 0;
};

class IChangeLanguageAction : public virtual IGlobalSubscriber {
public:
    virtual void SetNewLanguage() = 0;
};

class IProfileAction : public virtual IGlobalSubscriber {
public:
    virtual void ComplaintSent(std::int64_t id) = 0;
};

class IPopupAction : public virtual IGlobalSubscriber {
public:
    virtual void PopupShow() = 0;
    virtual void PopupHide() = 0;
};

class IQueueAction : public virtual IGlobalSubscriber {
public:
    virtual void Finish(const std::string& name) = 0;
    virtual void Add(const std::string& name, Json param) = 0;
};

class ITimerAction : public virtual IGlobalSubscriber {
public:
    virtual void HalfTimer() = 0;
    virtual void EndTimer() = 0;
};

// Every signal interface, in the order above; Signals probes a subscriber against this list.
template <class... Interfaces>
struct SignalTypeList {};
using AllSignals =
    SignalTypeList<IAuthAction, IUserInfo, IUserAction, IUpdateAchievement, IChangeLanguageAction,
                   IProfileAction, IPopupAction, IQueueAction, ITimerAction>;
