/*
 * Holds the player's profile as one JSON object, `_data`, which the getters read and the server
 * pushes change. LoadData fills it at creation and drops fields whose type does not match
 * PROFILE_KINDS; handlers that take a pushed value as it stands use the same table through
 * Checked. Pushes change memory only: the profile is written by SetData, by OnServiceDestroy and
 * when LoadData moves a cookie. WriteData splits it, with "pwd" going to the protected store and
 * the rest to Settings. The contact, asset and achievement lists are edited in place through
 * handles from ArrayOf.
 */
#include "account/User.h"

#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "account/Assets.h"
#include "account/Caches.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Storage.h"
#include "foundation/Config.h"
#include "foundation/Frontend.h"
#include "foundation/InventoryGroup.h"
#include "foundation/Localizations.h"
#include "foundation/Logger.h"
#include "foundation/Settings.h"
#include "foundation/Signals.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "net/BaseCommands.h"
#include "net/Connector.h"
#include "ui/ClientSounds.h"

namespace {

constexpr const char* CHAT_SCREEN = "Chat";
constexpr const char* CONTACTS_SCREEN = "Contacts";
// The position is the bit number OnFlagUpdate reads, so reordering these names would save each
// flag under the wrong preference.
constexpr const char* USER_FLAG_NAMES[] = {"FRIENDS_REQUESTS", "NEW_MESSAGES", "GAME_INVITES",
                                           "SEND_SMILEYS"};

Config& ClientConfig() {
    return Utils::ClientConfig();
}

engine::ProtectedStore& Protected() {
    return engine::Engine::Current().protectedStore();
}

// The kind of value each profile field holds. A field of another kind (a push of the wrong
// type, a profile stored by a faulty run) would make every later read throw, the login's
// included, so it is never stored and is dropped when the profile loads.
enum class Kind { Integer, Integer32, Text, TextOrNull, Flag, Array, Selection };

// Drives both the clean-up in LoadData and the lookup in KindOf. A field passed to Checked or
// KindOf must have a row here, or KindOf throws.
constexpr std::pair<const char*, Kind> PROFILE_KINDS[] = {
    {"id", Kind::Integer},   {"pwd", Kind::Text},     {"n", Kind::Text},
    {"a", Kind::TextOrNull}, {"f", Kind::Integer32},  {"r", Kind::Integer32},
    {"b", Kind::Integer32},  {"t", Kind::Integer32},  {"p", Kind::Integer},
    {"g", Kind::Integer},    {"ri", Kind::Text},      {"nm", Kind::Integer32},
    {"nr", Kind::Flag},      {"sl", Kind::Selection}, {"cl", Kind::Array},
    {"al", Kind::Array},     {"ach", Kind::Array},    {"sach", Kind::Array},
};

// IsInt is tested first so that AsInt64 is read only from an integer. The range test is what lets
// the getters use AsInt for these fields.
bool IsInteger32(const Json& value) {
    return value.IsInt() && value.AsInt64() >= std::numeric_limits<int>::min() &&
           value.AsInt64() <= std::numeric_limits<int>::max();
}

bool IsOfKind(const Json& value, Kind kind) {
    switch (kind) {
        case Kind::Integer:
            return value.IsInt();
        case Kind::Integer32:
            return IsInteger32(value);
        case Kind::Text:
            return value.IsString();
        case Kind::TextOrNull:
            return value.IsString() || value.IsNull();
        case Kind::Flag:
            return value.IsBool();
        case Kind::Array:
            return value.IsArray();
        // One bad item rejects the whole array, because SelectedOf reads "g" and "id" of the items
        // without testing them.
        case Kind::Selection:
            // [{"g": group, "id": asset}, ...]: the skins and smileys are read from it.
            if (!value.IsArray())
                return false;
            for (const Json& item : value.Elements())
                if (!item.IsObject() || !IsInteger32(item.Find("g")) ||
                    !IsInteger32(item.Find("id")))
                    return false;
            return true;
    }
    return false;
}

Kind KindOf(const char* key) {
    for (const auto& [name, kind] : PROFILE_KINDS)
        if (std::string_view(name) == key)
            return kind;
    // An unknown name is a mistake in the calling code, not bad server data, hence logic_error and
    // not JsonError.
    throw std::logic_error(std::string("no kind for the profile field ") + key);
}

// A pushed value for a profile field; a value of another kind fails the push.
Json Checked(const char* key, const Json& value) {
    if (!IsOfKind(value, KindOf(key)))
        throw JsonError(std::string("pushed value for \"") + key +
                        "\" is of the wrong kind: " + Excerpt(value.ToString(), 64));
    return value;
}

// |value| for a count the server may send negated; the lowest 64-bit value has none.
std::int64_t Magnitude(std::int64_t value) {
    // The lowest value is refused because negating it overflows, which is undefined for a signed
    // integer. Other values work as expected: -60 gives 60 and 60 stays 60.
    if (value == std::numeric_limits<std::int64_t>::min())
        throw JsonError("count " + std::to_string(value) + " has no 64-bit magnitude");
    return value < 0 ? -value : value;
}

// A contact's "n" is the count of its unread messages; a server that sends something else there
// (a name, say) leaves it at 0 rather than failing the push.
int UnreadCount(const Json& value) {
    return IsInteger32(value) ? value.AsInt() : 0;
}

// The index of the record whose "id" is id, -1 when none.
int FindById(const Json& list, std::int64_t id) {
    // The first match wins. Records with no "id" or a non-numeric one are skipped, so one
    // malformed record does not stop the search.
    const auto& items = list.Elements();
    for (std::size_t i = 0; i < items.size(); ++i) {
        Json itemId = items[i].Find("id");
        if (itemId && itemId.IsNumber() && itemId.AsInt64() == id)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Service

void User::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
    // The profile first: the users cache, made during this lookup, trims around the own id.
    _stats = engine::Services::Get<Stats>();
    // Needs `_stats` to be set already, because an unreadable stored profile is logged through it.
    LoadData();
    _connector = engine::Services::Get<Connector>();
    _caches = engine::Services::Get<Caches>();

    using Handler = void (User::*)(const Json&);
    // Maps each push code to its handler as a member pointer, so a new push needs only a row here
    // and a method of the same signature.
    const std::pair<const char*, Handler> pushes[] = {
        {BaseCommands::UPDATE_RID, &User::OnUserRID},
        {BaseCommands::UPDATE_ASSETS, &User::OnAssetUpdate},
        {BaseCommands::SILENT_ASSET_UPDATE, &User::OnSilentUpdate},
        {BaseCommands::UPDATE_NEW_MESSAGES, &User::OnNewMessages},
        {BaseCommands::ASSETS_SELECTED_LIST, &User::OnAssetsSelected},
        {BaseCommands::UPDATE_FLAG, &User::OnFlagUpdate},
        {BaseCommands::UPDATE_NEWS, &User::OnNews},
        {BaseCommands::BETS, &User::OnBets},
        {BaseCommands::CONTACT_DELETE, &User::OnContactDelete},
        {BaseCommands::CONTACT_UPDATE, &User::OnContactUpdate},
        {BaseCommands::CONTACT_ADDED, &User::OnContactAdd},
        {BaseCommands::NEW_MESSAGE, &User::OnNewMessage},
        {BaseCommands::ASSET_GIFT, &User::OnAssetGift},
        {BaseCommands::USER_DELETE, &User::OnDelete},
        {BaseCommands::ADS_ORDER, &User::OnAdsOrder},
        {BaseCommands::SET_ACHIEVE, &User::OnSetAchieve},
    };
    Connection* user = _connector->Use(Connector::USER);
    auto weak = WeakThis<User>();
    // The lambda copies the handler with an init-capture, since C++17 does not let a lambda
    // capture a structured binding by name. The weak handle makes a push that arrives after this
    // service is gone do nothing.
    for (const auto& [code, handler] : pushes)
        user->On(
            code,
            [weak, handler = handler](Json data) {
                if (auto self = weak.Lock())
                    ((*self).*handler)(data);
            },
            true, this);
    Signals::Subscribe(this);
}

// The cache is looked up with Find and tested, as it may be absent at shutdown. The lists removed
// here are not stored, and ArrayOf starts them empty when next asked for. "sach" is kept on
// purpose of the next run: without it, CheckAchievementShowed would let old stages be announced
// again.
void User::OnServiceDestroy() {
    Signals::Unsubscribe(this);
    if (auto* caches = engine::Services::Find<Caches>())
        caches->TrimAtExit();
    for (const char* key : {"cl", "al", "ach", "ads"})
        _data.Remove(key);
    WriteData();
}

// ---------------------------------------------------------------------------------------------
// Persistence

void User::LoadData() {
    // An empty or unreadable text leaves an empty object, so the getters return their defaults and
    // the service still starts.
    std::string text = Settings::Load(USER_DATA_KEY, "");
    Json data = Json::Object();
    if (!text.empty()) {
        Json parsed = Json::TryParse(text);
        if (parsed && parsed.IsObject()) {
            data = parsed;
        } else {
            // The text may hold the login cookie: only its size is reported.
            _stats->LogException(
                Frontend::Format("User service parse crash: {0}",
                                 {"(" + std::to_string(text.size()) + " bytes withheld)"}),
                std::runtime_error("the stored profile is not a JSON object"));
        }
    }
    // Runs before `_data` is assigned, so no getter sees a field of the wrong kind.
    for (const auto& [key, kind] : PROFILE_KINDS) {
        Json value = data.Find(key);
        if (value && !IsOfKind(value, kind)) {
            Logger::Warn(std::string("User: the stored profile field \"") + key +
                         "\" is of the wrong kind; it reads its default");
            data.Remove(key);
        }
    }
    _data = data;
    if (Json clear = _data.Find("pwd"); clear && clear.IsString()) {
        // Stored by an earlier version in the clear: moved to the protected store now.
        try {
            // WriteData works on a clone, so the cookie stays in `_data` for this run. If the move
            // fails, the error is logged and the login can still use the cookie from memory.
            WriteData();
        } catch (const std::exception& error) {
            _stats->LogException("User cookie move failed", error);
        }
    } else if (auto cookie = Protected().Get(COOKIE_KEY)) {
        _data.Set("pwd", *cookie);
    }
}

// Replaces the whole profile and does not merge. Passing something other than an object empties
// it, and WriteData then deletes the stored cookie too.
void User::SetData(Json data) {
    _data = data && data.IsObject() ? data : Json::Object();
    WriteData();
}

void User::WriteData() {
    // Cloned because "pwd" is removed next; removing it from `_data` itself would make Cookie
    // return "unknown" for the rest of the run.
    Json stored = _data.Clone();
    Json cookie = stored.Find("pwd");
    stored.Remove("pwd");
    // The cookie is stored before the preferences are rewritten. If the protected store throws
    // while LoadData is moving a clear cookie, the old text still holds it and the next start can
    // try again.
    if (cookie && cookie.IsString())
        Protected().Set(COOKIE_KEY, cookie.AsString());
    else
        Protected().Delete(COOKIE_KEY);
    Settings::Save(USER_DATA_KEY, stored.ToString());
}

// ---------------------------------------------------------------------------------------------
// Properties

std::int64_t User::ID() const {
    // The default -1 stands for a profile without an id. The getters below follow the same
    // pattern: an absent field gives a default, and a present one is read without a type test.
    Json id = _data.Find("id");
    return id ? id.AsInt64() : -1;
}

std::string User::Cookie() const {
    Json cookie = _data.Find("pwd");
    return cookie ? cookie.AsString() : "unknown";
}

std::string User::Name() const {
    Json name = _data.Find("n");
    return name ? name.AsString() : "unknown";
}

// An absent and a null avatar both give nullopt; null is a legal stored value for this field.
std::optional<std::string> User::Avatar() const {
    Json avatar = _data.Find("a");
    if (!avatar || avatar.IsNull())
        return std::nullopt;
    return avatar.AsString();
}

int User::Frame() const {
    Json frame = _data.Find("f");
    return frame ? frame.AsInt() : ClientConfig().DefaultFrame;
}

int User::Rating() const {
    Json rating = _data.Find("r");
    return rating ? rating.AsInt() : 0;
}

std::int64_t User::Points() const {
    Json points = _data.Find("p");
    return points ? points.AsInt64() : 0;
}

std::int64_t User::Gems() const {
    Json gems = _data.Find("g");
    return gems ? gems.AsInt64() : 0;
}

std::string User::RID() const {
    Json rid = _data.Find("ri");
    return rid ? rid.AsString() : "unknown";
}

int User::NewMessages() const {
    Json count = _data.Find("nm");
    return count ? count.AsInt() : 0;
}

bool User::IsNews() const {
    Json news = _data.Find("nr");
    return news ? news.AsBool() : false;
}

// Returns the first item of the group, or the fallback when the list is missing or has no such
// group. With [{"g": 2, "id": 7}], group 2 gives 7 and group 3 gives the fallback.
int User::SelectedOf(int group, int fallback) const {
    Json selected = _data.Find("sl");
    if (!selected || !selected.IsArray())
        return fallback;
    for (const Json& item : selected.Elements())
        if (item["g"].AsInt() == group)
            return item["id"].AsInt();
    return fallback;
}

int User::Smileys() const {
    return SelectedOf(static_cast<int>(InventoryGroup::SMILEYS), ClientConfig().DefaultSmile);
}

int User::Bone() const {
    return SelectedOf(static_cast<int>(InventoryGroup::BONES), ClientConfig().DefaultBone);
}

int User::Table() const {
    return SelectedOf(static_cast<int>(InventoryGroup::TABLES), ClientConfig().DefaultTable);
}

// A missing list is created and also stored in the profile. Callers edit the returned list without
// setting it back, so a list that was not stored would lose their changes.
Json User::ArrayOf(const char* key) {
    Json list = _data.Find(key);
    if (!list || !list.IsArray()) {
        list = Json::Array();
        _data.Set(key, list);
    }
    return list;
}

Json User::AssetsSelected() {
    return ArrayOf("sl");
}

Json User::ContactsList() {
    return ArrayOf("cl");
}

Json User::AssetsList() {
    return ArrayOf("al");
}

Json User::AchievementsList() {
    return ArrayOf("ach");
}

double User::Now() {
    return Utils::DateTimeToUnixTime(Utils::LocalNow());
}

// ---------------------------------------------------------------------------------------------
// Signals and operations

void User::UserInfo(std::int64_t id, Json data) {
    // Info about other players is ignored, so looking up a contact cannot overwrite the own
    // profile.
    if (id != ID())
        return;
    // The info comes from the server: a value of the wrong kind is not taken over.
    for (const char* key : {"n", "a", "r", "f"}) {
        Json value = data[key];
        if (IsOfKind(value, KindOf(key)))
            _data.Set(key, value);
    }
    Json bone = data.Find("b");
    // Unlike the four fields above, which keep their old value when the new one is unusable, "b"
    // and "t" fall back to the configured defaults.
    _data.Set("b", bone && IsInteger32(bone) ? bone.AsInt() : ClientConfig().DefaultBone);
    Json table = data.Find("t");
    _data.Set("t", table && IsInteger32(table) ? table.AsInt() : ClientConfig().DefaultTable);
}

// A missing file leaves the catalogue as it was. A text that does not parse replaces it with an
// empty object, in which OnSetAchieve finds no "achieves" and so announces nothing.
void User::LoadAchievements() {
    const Config& config = ClientConfig();
    const std::string folder = engine::Engine::Current().device().temporaryCachePath;
    auto bytes = Utils::LoadFile(config.AchievementsFile(), folder);
    if (!bytes)
        return;
    std::string text(bytes->begin(), bytes->end());
    Json parsed = Json::TryParse(text);
    if (!parsed) {
        _stats->LogException(
            Frontend::Format("User service parse achievements json: {0}", {Excerpt(text)}),
            std::runtime_error("the achievements catalogue is not JSON"));
        _achievements = Json::Object();
        return;
    }
    _achievements = parsed;
}

// Tests and records in one step, so a call has a lasting effect. For id 5, stage 1 first gives
// false and is noted, a second call gives true, and stage 2 then gives false again. Call it only
// when the announcement will follow on false.
bool User::CheckAchievementShowed(int id, int stage) {
    Json showed = ArrayOf("sach");
    int index = FindById(showed, id);
    if (index >= 0) {
        Json stages = showed[index].Find("stages");
        if (!stages || !stages.IsArray()) {
            stages = Json::Array();
            showed[index].Set("stages", stages);
        }
        for (const Json& known : stages.Elements())
            if (known.AsInt() == stage)
                return true;
        stages.Add(stage);
        return false;
    }
    showed.Add(Json::Object({{"id", id}, {"stages", Json::Array({stage})}}));
    return false;
}

void User::GetInfo(std::int64_t id, std::function<void(Json)> callback) {
    // A missing callback is passed on as an empty function and not wrapped, because the wrapper
    // would throw std::bad_function_call when run.
    engine::Services::Get<Frontend>()->PopupCustom(
        ClientConfig().ProfilePopup(), Json::Object({{"id", id}}),
        callback ? std::function<void(Json)>([callback](Json result) { callback(result); })
                 : std::function<void(Json)>());
}

// ---------------------------------------------------------------------------------------------
// Pushes

void User::OnUserRID(const Json& data) {
    _data.Set("ri", Checked("ri", data[0]));
}

void User::OnAssetUpdate(const Json& data) {
    _stats->LogEvent("User", "Visual asset update", data[0].AsString(), data[2].AsInt64());
    engine::Services::Get<Assets>()->Show(data, AssetTransition::DEFAULT);
}

// The push carries the new balance, not a difference: [10, 250] makes Gems return 250, and [0,
// 250] does the same for Points. Other asset numbers are ignored.
void User::OnSilentUpdate(const Json& data) {
    const int asset = data[0].AsInt();
    if (asset == 10)
        _data.Set("g", Checked("g", data[1]));
    else if (asset == 0)
        _data.Set("p", Checked("p", data[1]));
}

void User::OnNewMessages(const Json& data) {
    const int count = data[0].AsInt();
    if (count < 0)
        throw std::out_of_range("\"Un\" unread count " + std::to_string(count) + " is outside 0..");
    auto* frontend = engine::Services::Get<Frontend>();
    // The sound needs the menu scene, a screen other than the chat and a count that grew: 2 to 3
    // plays it, 3 to 1 does not. NewMessages must be read before "nm" is overwritten below, or the
    // count would never appear to grow.
    if (frontend->CurrentScene() == ClientConfig().MenuScene() &&
        frontend->CurrentScreen() != CHAT_SCREEN && NewMessages() < count)
        frontend->PlaySound(ClientSounds::MESSAGE);
    _data.Set("nm", count);
}

void User::OnAssetsSelected(const Json& data) {
    _data.Set("sl", Checked("sl", data[0]));
}

void User::OnFlagUpdate(const Json& data) {
    const std::int64_t mask = data[0].AsInt64();
    const std::string pattern = ClientConfig().UserFlagMask();
    // Saves each of the lowest four bits as 0 or 1. A mask of 5, binary 0101, sets
    // FRIENDS_REQUESTS and GAME_INVITES to 1 and the other two to 0.
    for (int n = 0; n < 4; ++n)
        Settings::Save(Frontend::Format(pattern, {USER_FLAG_NAMES[n]}),
                       static_cast<int>((mask >> n) & 1));
}

void User::OnNews(const Json& data) {
    // A pushed 0 stores true, so IsNews then returns true; another integer stores false.
    _data.Set("nr", data[0].AsInt() == 0);
}

void User::OnBets(const Json& data) {
    // The value is kept as JSON text, so whoever reads this preference has to parse it.
    Settings::Save(ClientConfig().BetsKey, data[0].ToString());
}

void User::OnContactDelete(const Json& data) {
    Json list = ContactsList();
    int index = FindById(list, data[0].AsInt64());
    // Deleting a contact that is not listed does nothing, so a repeated push is harmless.
    if (index >= 0)
        list.RemoveAt(static_cast<std::size_t>(index));
}

// The push is read as id, type and unread count. A contact that is not listed is ignored here;
// only OnContactAdd creates records.
void User::OnContactUpdate(const Json& data) {
    const std::int64_t id = data[0].AsInt64();
    const int type = data[1].AsInt();
    Json list = ContactsList();
    int index = FindById(list, id);
    if (index < 0)
        return;
    Json contact = list[index];
    Json oldType = contact.Find("t");
    // Must be read before "t" is overwritten, as the notice below is meant only for the change
    // into a friend and not for each later update of one.
    const bool wasFriend = oldType && oldType.AsInt() == static_cast<int>(ContactsListType::FRIEND);
    contact.Set("t", type);
    contact.Set("n", UnreadCount(data[2]));
    contact.Set("d", Now());
    // Both banned types take the contact off the list, and the return skips the friend notice.
    if (type == static_cast<int>(ContactsListType::INVITE_BANNED) ||
        type == static_cast<int>(ContactsListType::REQUEST_BANNED)) {
        list.RemoveAt(static_cast<std::size_t>(index));
        return;
    }
    if (type == static_cast<int>(ContactsListType::FRIEND) && !wasFriend)
        _caches->GetUserInfo(id, [](Json info) {
            engine::Services::Get<Frontend>()->NoticeSuccess(
                Frontend::Format(Frontend::Text(Localizations::Contacts::NEW_FRIEND_MASK),
                                 {info["n"].AsString()}),
                {});
        });
}

void User::OnContactAdd(const Json& data) {
    // The record is built before the list is touched, so a push whose values cannot be read throws
    // while the old entry is still in place.
    Json record = Json::Object({{"id", data[0].AsInt64()},
                                {"d", Now()},
                                {"n", UnreadCount(data[2])},
                                {"t", data[1].AsInt()}});
    Json list = ContactsList();
    // A contact already listed is updated and moves to the head, never listed twice.
    int index = FindById(list, data[0].AsInt64());
    if (index >= 0)
        list.RemoveAt(static_cast<std::size_t>(index));
    list.Insert(0, record);
}

void User::OnNewMessage(const Json& data) {
    auto* frontend = engine::Services::Get<Frontend>();
    const std::string screen = frontend->CurrentScreen();
    // No notice appears during a game or on the two screens that deal with messages. Elsewhere,
    // the sender is looked up from the second push element to get the name.
    if (frontend->CurrentScene() == ClientConfig().GameScene() || screen == CHAT_SCREEN ||
        screen == CONTACTS_SCREEN)
        return;
    _caches->GetUserInfo(data[1].AsInt64(), [](Json info) {
        Json id = info["id"];
        engine::Services::Get<Frontend>()->NoticeInfo(
            Frontend::Format(Frontend::Text(Localizations::Chat::NOTIFY_MESSAGE_MASK),
                             {info["n"].AsString()}),
            [id] {
                engine::Services::Get<Frontend>()->Screen(CHAT_SCREEN, Json::Object({{"id", id}}));
            });
    });
}

void User::OnAssetGift(const Json& data) {
    // During a game the push is dropped entirely, so the list of owned items is not cleared
    // either.
    if (engine::Services::Get<Frontend>()->CurrentScene() == ClientConfig().GameScene())
        return;
    // The next screen that needs the owned items asks the server again.
    AssetsList().Clear();
    // The gift is shown only when the second push element is the own id.
    if (data[1].AsInt64() == ID())
        engine::Services::Get<Assets>()->Show(data, AssetTransition::GIFT);
}

void User::OnDelete(const Json& data) {
    IsDeleting = true;
    _deleteTimeStamp = data[0].AsDouble();
}

void User::OnAdsOrder(const Json& data) {
    // Kept outside `_data`, so this list is not written with the profile.
    _adsOrderList = data[0];
    auto* frontend = engine::Services::Get<Frontend>();
    if (Utils::Contains(_adsOrderList, std::string("admob")))
        frontend->AdMobInit();
    if (Utils::Contains(_adsOrderList, std::string("vendra")))
        frontend->VendraAdsInit();
}

void User::OnSetAchieve(const Json& data) {
    Signals::Send<IUpdateAchievement>([](IUpdateAchievement& s) { s.UpdateAchievement(); });
    const int id = data[0].AsInt();
    // Both counts are made positive first, so the comparison with the stage values works for a
    // negated count as well.
    const std::int64_t count = Magnitude(data[1].AsInt64());
    const std::int64_t old = Magnitude(data[2].AsInt64());

    Json progress = AchievementsList();
    int index = FindById(progress, id);
    // Progress is updated even when nothing will be announced; the early returns below only skip
    // the announcement.
    if (index >= 0) {
        progress[index].Set("count", count);
        progress[index].Set("old", old);
    } else {
        progress.Add(Json::Object({{"id", id}, {"count", count}, {"old", old}}));
    }
    // An unchanged count cannot have reached a new stage.
    if (count == old)
        return;

    Json achieves = _achievements ? _achievements.Find("achieves") : Json();
    if (!achieves || !achieves.IsArray())
        return;
    int found = FindById(achieves, id);
    if (found < 0)
        return;
    Json stages = achieves[found].Find("stages");
    if (!stages || !stages.IsArray() || stages.Empty())
        return;
    // Ends as the last index whose "value" is not above the count. With values 10, 50 and 100, a
    // count of 60 gives index 1, and a count of 9 leaves -1, which announces nothing. The stages
    // must be in rising order for this to be the highest one reached.
    int reached = -1;
    for (std::size_t i = 0; i < stages.Size(); ++i)
        if (stages[i]["value"].AsInt64() <= count)
            reached = static_cast<int>(i);
    if (reached < 0)
        return;
    // Kept as the last test because it records the stage as shown; running it before the other
    // checks could mark a stage that was never announced.
    if (CheckAchievementShowed(id, reached))
        return;
    Json announced = data;
    // The reached stage is appended after the pushed values, so Show receives both in one array.
    announced.Add(stages[reached]);
    engine::Services::Get<Frontend>()->PlaySound(ClientSounds::ACHIEVEMENT);
    engine::Services::Get<Assets>()->Show(announced, AssetTransition::ACHIEVEMENT);
}
