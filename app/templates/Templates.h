#pragma once
// The UI templates of the application, built in code and registered by path.

namespace engine {
class Resources;
}

// "Prefabs/Popup", "Prefabs/Notice", "Prefabs/Loader".
void RegisterUiTemplates(engine::Resources& resources);
void RegisterPopupTemplate(engine::Resources& resources);
void RegisterNoticeTemplate(engine::Resources& resources);
void RegisterLoaderTemplate(engine::Resources& resources);
// "Prefabs/SignInPopup".
void RegisterSignInPopupTemplate(engine::Resources& resources);
