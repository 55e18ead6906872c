#pragma once
// The front end of the running client: the port through which the connections and the user
// data reach the real popup, notice, navigator and sounds services and the client service's
// connect road and the ad services. The client service puts it into `Frontend` when it is
// created.

#include <functional>
#include <string>

#include "foundation/Frontend.h"

class ServiceFrontend : public FrontendPort {
public:
    void PopupError(const std::string& content, std::function<void()> callback) override;
    void PopupWarning(const std::string& content, std::function<void()> callback) override;
    void PopupDialog(const std::string& title, const std::string& content,
                     const std::string& buttons, std::function<void(int)> callback) override;
    void PopupCustom(const std::string& path, Json data,
                     std::function<void(Json result)> callback) override;
    void NoticeInfo(const std::string& content, std::function<void()> callback) override;
    void NoticeSuccess(const std::string& content, std::function<void()> callback) override;
    std::string CurrentScene() override;
    std::string CurrentScreen() override;
    void Screen(const std::string& name, Json data) override;
    void PlaySound(const std::string& name) override;
    void Connect() override;
    void AdMobInit() override;
    void VendraAdsInit() override;
};
