// The local lobby's achievements and extended profiles: the achievements catalogue in every
// language with its stage pictures, the extended public info "/iex/{id}.json" (owned items,
// achievement progress, game statistics) of every account, scripted and seated player.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/image/Texture.h"
#include "tools/local-server/LocalLobby.h"

namespace {

struct Stage {
    long long value;
    const char* name;
};
struct Achievement {
    int id;
    int sort;
    bool hidden;
    std::vector<Stage> stages;
};

// Sorted on purpose out of order, with one hidden and one of a single stage.
const std::vector<Achievement>& Achievements() {
    static const std::vector<Achievement> list = {
        {1, 20, false, {{10, "Ten games"}, {50, "Fifty games"}, {100, "A hundred games"}}},
        {2, 10, false, {{1, "First win"}, {10, "Ten wins"}, {50, "Fifty wins"}, {200, "Champion"}}},
        {3, 30, false, {{1, "A gift sent"}}},
        {4,
         40,
         false,
         {{5, "Chatty"},
          {25, "Talkative"},
          {100, "Orator"},
          {500, "Voice of the lobby"},
          {1000, "Legend of the lobby"}}},
        {5, 50, true, {{1, "Secret"}}},
        {6, 25, false, {{1000, "Saver"}, {10000, "Banker"}, {100000, "Tycoon"}}},
    };
    return list;
}

engine::Color StageColor(int stage) {
    static const engine::Color colors[] = {{0.80f, 0.50f, 0.20f, 1},
                                           {0.75f, 0.75f, 0.78f, 1},
                                           {0.95f, 0.75f, 0.20f, 1},
                                           {0.40f, 0.75f, 0.95f, 1},
                                           {0.70f, 0.45f, 0.90f, 1}};
    return colors[stage % 5];
}

// A medal: a disc of the stage's colour on a clear ground, with a lighter core.
std::string Medal(int stage) {
    constexpr int size = 96;
    engine::Texture icon(size, size);
    const engine::Color color = StageColor(stage);
    const engine::Color core{color.r * 0.6f + 0.4f, color.g * 0.6f + 0.4f, color.b * 0.6f + 0.4f,
                             1};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int dx = x - size / 2, dy = y - size / 2;
            const int d = dx * dx + dy * dy;
            if (d < 20 * 20)
                icon.SetPixel(x, y, core);
            else if (d < 46 * 46)
                icon.SetPixel(x, y, color);
            else
                icon.SetPixel(x, y, {0, 0, 0, 0});
        }
    auto png = icon.EncodePng();
    return std::string(png.begin(), png.end());
}

// The progress of a player in an achievement: made up, the same on every run.
long long Progress(long long player, const Achievement& achievement) {
    const long long last = achievement.stages.back().value;
    return (player * 7919 + achievement.id * 104729) % (last + last / 2 + 1);
}

}  // namespace

void LocalLobby::InstallProfiles() {
    // The catalogue, the same texts in every language the client may ask for.
    Json achieves = Json::Array();
    for (const Achievement& a : Achievements()) {
        Json stages = Json::Array();
        for (std::size_t i = 0; i < a.stages.size(); ++i) {
            const std::string picture =
                "/achievements/" + std::to_string(a.id) + "-" + std::to_string(i) + ".png";
            _http->Route(picture, Medal(static_cast<int>(i)), "image/png");
            stages.Add(Json::Object({{"value", a.stages[i].value},
                                     {"name", a.stages[i].name},
                                     {"url", StaticUrl() + picture}}));
        }
        achieves.Add(Json::Object(
            {{"id", a.id}, {"hidden", a.hidden}, {"sort", a.sort}, {"stages", stages}}));
    }
    const std::string catalogue = Json::Object({{"achieves", achieves}}).ToString();
    for (const char* language : {"ru", "en", "es", "pt", "de", "fr", "tr"})
        _http->Route("/achieves_" + std::string(language) + ".json", catalogue, "application/json");

    _extendedInfo = [](long long id, const std::map<int, long long>& pieces) {
        Json assets = Json::Array();
        for (const auto& [asset, count] : pieces)
            if (count > 0 && asset != 0 && asset != 10)
                assets.Add(Json::Object({{"id", asset}, {"c", count}}));
        Json progress = Json::Array();
        for (const Achievement& a : Achievements())
            progress.Add(Json::Object({{"id", a.id}, {"c", Progress(id, a)}, {"s", a.sort}}));
        const long long wins = (id * 37) % 400, loses = (id * 53) % 300;
        Json stat = Json::Object(
            {{"wins", wins}, {"loses", loses}, {"win", wins * 1250}, {"lose", loses * 900}});
        return Json::Object({{"assets", assets}, {"achieves", progress}, {"stat", stat}});
    };
    {
        std::lock_guard lock(_lock);
        for (auto& [id, account] : _accounts)
            PublishInfo(account);
    }
    // The scripted players own a few items each.
    for (int i = 0; i < LEADERS_COUNT; ++i) {
        const long long id = FIRST_LEADER_ID + i;
        std::map<int, long long> pieces = {{400, 1}, {201, 1 + i % 3}};
        if (i % 4 == 0)
            pieces[402] = 2;
        if (i % 7 == 0)
            pieces[501] = 1;
        _http->Route("/iex/" + std::to_string(id) + ".json", _extendedInfo(id, pieces).ToString(),
                     "application/json");
    }

    // The players seated at the made-up tables, and the guest who comes and goes (2100).
    std::vector<std::pair<long long, std::string>> seated = {{2100, "Guest"}};
    {
        std::lock_guard lock(_lock);
        for (const auto& [id, table] : _tables)
            for (const auto& player : table.Players)
                if (!_accounts.count(player.first))
                    seated.push_back(player);
    }
    for (const auto& [id, name] : seated) {
        const std::string path = std::to_string(id) + ".json";
        Json info = Json::Object(
            {{"id", id}, {"n", name}, {"a", ""}, {"f", 400}, {"r", (id * 7333) % 600000}});
        _http->Route("/info/" + path, info.ToString(), "application/json");
        _http->Route("/iex/" + path, _extendedInfo(id, {{400, 1}, {301, 2}}).ToString(),
                     "application/json");
    }

    // A login publishes the player's extended info again, with the items held by then.
    _lobby->Respond("A", [this](const LineServer::Request& request) {
        Lines lines = OnLogin(request);
        std::lock_guard lock(_lock);
        if (lines.size() > 1)
            if (Account* account = SignedIn(request))
                PublishInfo(*account);
        return lines;
    });
}
