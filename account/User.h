#pragma once
// The signed-in player's profile: one JSON object read through typed properties with defaults,
// kept current by sixteen lobby pushes and stored in the preference "user_data". The login
// cookie ("pwd") never goes there: it lives in the engine's protected store and is merged back
// when the profile is loaded; a profile stored with the cookie in the clear is still read, and
// the cookie moves to the protected store at once.
//
// Also holds the achievements catalogue (from the cached file), announces achievement stages
// and gifts through the asset cards, raises notices for new friends and messages, and opens the
// profile popup of any player.
//
// Profile keys: "id", "pwd", "n", "a", "f", "r", "b", "t", "p", "g", "ri", "nm", "nr", "sl",
// "cl" (contact records {"id", "d", "n": unread messages from the contact, "t"}), "al", "ach",
// "sach" (announced stages).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/Services.h"
#include "foundation/Json.h"
#include "foundation/SignalInterfaces.h"

class Caches;
class Connector;
class Stats;

enum class ContactsListType {
    INVITE = 1,
    REQUEST = 2,
    FRIEND = 3,
    INVITE_BANNED = 4,
    REQUEST_BANNED = 5
};
enum class UserFlag { FRIENDS_REQUESTS = 0, NEW_MESSAGES = 1, GAME_INVITES = 2, SEND_SMILEYS = 3 };

class User : public engine::Service<User>, public IUserInfo, public IUserAction {
public:
    static constexpr const char* USER_DATA_KEY = "user_data";
    // The protected store's entry of the login cookie.
    static constexpr const char* COOKIE_KEY = "user_cookie";

    // ---- profile
    std::int64_t ID() const;
    std::string Cookie() const;
    std::string Name() const;
    std::optional<std::string> Avatar() const;
    int Frame() const;
    int Rating() const;
    std::int64_t Points() const;
    std::int64_t Gems() const;
    std::string RID() const;
    int NewMessages() const;
    bool IsNews() const;
    int Smileys() const;
    int Bone() const;
    int Table() const;
    Json Data() const { return _data; }

    Json AssetsSelected();
    void SetAssetsSelected(Json value) { _data.Set("sl", std::move(value)); }
    Json ContactsList();
    void SetContactsList(Json value) { _data.Set("cl", std::move(value)); }
    Json AssetsList();
    void SetAssetsList(Json value) { _data.Set("al", std::move(value)); }
    Json AchievementsList();

    Json Achievements() const { return _achievements; }
    void SetAchievements(Json value) { _achievements = std::move(value); }
    Json AdsOrderList() const { return _adsOrderList; }
    double DeleteTimeStamp() const { return _deleteTimeStamp; }

    bool ContactsListInited = false;
    bool IsDeleting = false;

    // ---- operations
    void LoadData();
    void SetData(Json data);
    void UserInfo(std::int64_t id, Json data) override;
    void LoadAchievements() override;
    bool CheckAchievementShowed(int id, int stage);
    static void GetInfo(std::int64_t id, std::function<void(Json result)> callback);

    void OnServiceCreate() override;
    void OnServiceDestroy() override;

private:
    void WriteData();
    Json ArrayOf(const char* key);
    int SelectedOf(int group, int fallback) const;
    static double Now();

    void OnUserRID(const Json& data);
    void OnAssetUpdate(const Json& data);
    void OnSilentUpdate(const Json& data);
    void OnNewMessages(const Json& data);
    void OnAssetsSelected(const Json& data);
    void OnFlagUpdate(const Json& data);
    void OnNews(const Json& data);
    void OnBets(const Json& data);
    void OnContactDelete(const Json& data);
    void OnContactUpdate(const Json& data);
    void OnContactAdd(const Json& data);
    void OnNewMessage(const Json& data);
    void OnAssetGift(const Json& data);
    void OnDelete(const Json& data);
    void OnAdsOrder(const Json& data);
    void OnSetAchieve(const Json& data);

    Json _data = Json::Object();
    Json _achievements;
    Json _adsOrderList;
    double _deleteTimeStamp = 0;
    Connector* _connector = nullptr;
    Caches* _caches = nullptr;
    Stats* _stats = nullptr;
};
