#pragma once
// What the standard dialog and the notice cards show, read from their labels, for the tests
// that run the whole client.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Label.h"
#include "tests/support/TreeSearch.h"
#include "ui/Notice.h"
#include "ui/NoticeController.h"
#include "ui/Popup.h"

namespace testsupport {

// The standard dialog's texts, one line per label, while it is shown; "" otherwise.
inline std::string DialogText() {
    auto* popup = engine::Services::Find<Popup>();
    engine::GameObject* dialog = popup ? popup->DialogObject() : nullptr;
    if (!dialog || !dialog->activeInHierarchy())
        return {};
    std::string texts;
    for (auto* label : dialog->GetComponentsInChildren<engine::Label>(false))
        texts += label->text() + "\n";
    return texts;
}
inline bool DialogShows(const std::string& text) {
    return DialogText().find(text) != std::string::npos;
}
// Clicks the dialog's button with this index ("Button0", ...) itself, so a notice hanging over
// the dialog does not take the click.
inline void TapDialogButton(int index) {
    engine::GameObject* dialog = engine::Services::Get<Popup>()->DialogObject();
    engine::GameObject* button = nullptr;
    for (auto* label : dialog->GetComponentsInChildren<engine::Label>(false))
        if (label->gameObject()->parent() &&
            label->gameObject()->parent()->name() == "Button" + std::to_string(index))
            button = label->gameObject()->parent();
    ASSERT_NE(button, nullptr);
    engine::Services::Get<engine::EventSystem>()->SendClick(button);
}
// The texts of the notice cards on screen, one line per label.
inline std::string NoticeTexts() {
    auto* notice = engine::Services::Find<Notice>();
    std::string texts;
    for (int i = 0; notice && i < notice->ActiveCount(); ++i)
        if (auto* card = notice->Active(i))
            for (auto* label : card->gameObject()->GetComponentsInChildren<engine::Label>(false))
                texts += label->text() + "\n";
    return texts;
}
// The "content" texts of the notices up now, oldest first.
inline std::vector<std::string> NoticeContents() {
    std::vector<std::string> texts;
    auto* notice = engine::Services::Find<Notice>();
    for (int id = 0; notice && id < 64; ++id)
        if (NoticeController* card = notice->Active(id))
            texts.push_back(LabelTextInTree(card->gameObject(), "content", ""));
    return texts;
}

}  // namespace testsupport
