#pragma once
// Fixture of the contacts suites: the lobby world of LobbyTest with the players' public info put
// straight into the cache (the static server is unreachable), readers for the contacts screens'
// lists, rows and bindings, and pushes handed to the "user" dispatcher as if the lobby sent them.

#include <cstdint>
#include <string>
#include <vector>

#include "account/Caches.h"
#include "account/User.h"
#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/ui/ScrollView.h"
#include "foundation/Settings.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/ShownTexts.h"
#include "tests/support/TreeSearch.h"
#include "ui/DataBindContext.h"
#include "ui/Notice.h"
#include "ui/NoticeController.h"
#include "ui/Scroller.h"

namespace lobbytest {

class ContactsTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        // The notification explanation was shown before: no dialog gets in the way.
        Settings::Save<bool>(config->PushAsk, true);
        user_ = engine::Services::Get<User>();
    }

    // The public info of a player, as if downloaded before.
    static void Known(std::int64_t id, const std::string& name) {
        engine::Services::Get<Caches>()->SetUserInfo(
            id, Json::Object({{"n", name}, {"a", ""}, {"r", 1000}, {"f", -1}}));
    }
    static Json Record(std::int64_t id, int type, int unread, std::int64_t changed) {
        return Json::Object({{"id", id}, {"t", type}, {"n", unread}, {"d", changed}});
    }

    template <class Screen>
    static Screen* Find() {
        return engine::FindObjectOfType<Screen>(true);
    }
    // The list under the screen object.
    static Scroller* ListOf(engine::GameObject* screen) {
        return screen ? screen->GetComponentInChildren<Scroller>(true) : nullptr;
    }
    static std::vector<engine::GameObject*> ShownRows(Scroller* list) {
        std::vector<engine::GameObject*> rows;
        for (auto* view : list->GetAllViews())
            if (view && view->activeSelf())
                rows.push_back(view);
        return rows;
    }
    // The ids of the records behind a list, in order.
    static std::vector<std::int64_t> Ids(const Json& list) {
        std::vector<std::int64_t> ids;
        for (const Json& record : list.Elements())
            ids.push_back(record["id"].AsInt64());
        return ids;
    }
    static std::string Bound(engine::GameObject* object, const std::string& key) {
        auto* context = object->GetComponent<DataBindContext>();
        if (!context || !context->ContainsKey(key))
            return "<unset>";
        return context->Get(key).ToText();
    }

    // A push on "user" as the lobby would send it.
    void Push(const std::string& code, const Json& fields) {
        user->Commander().InvokeOnCommand(code, fields);
        ui->Step();
    }
    // The fields of the requests of that code, each as one JSON array.
    std::vector<std::string> SentFields(const std::string& code) const {
        std::vector<std::string> out;
        for (const auto& request : Sent(lobby, code)) {
            std::string text = "[";
            for (std::size_t i = 0; i < request.Fields.size(); ++i)
                text += (i ? "," : "") + request.Fields[i];
            out.push_back(text + "]");
        }
        return out;
    }
    // "Category/action[/label]" of the events of one category.
    std::vector<std::string> Events(const std::string& category) const {
        std::vector<std::string> out;
        for (const auto& record : ui->analytics->Of("event")) {
            if (!record.parameters.Find("Category").IsString() ||
                record.parameters["Category"].AsString() != category)
                continue;
            std::string text = category + "/" + record.name;
            if (record.parameters.Has("Param"))
                text += "/" + record.parameters["Param"].AsString();
            out.push_back(text);
        }
        return out;
    }
    std::string CurrentScreen() const { return navigator->CurrentScreen(); }
    // The texts of the notices up now, oldest first.
    static std::vector<std::string> Notices() { return testsupport::NoticeContents(); }
    void Back() {
        navigator->ScreenBack(Json(), ScreenTransition::BACK);
        StepSeconds(0.5f);
    }

    User* user_ = nullptr;
};

}  // namespace lobbytest
