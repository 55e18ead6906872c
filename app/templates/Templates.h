#pragma once
// The UI templates of the application, built in code and registered by path.

namespace engine {
class Resources;
}

// Every template below.
void RegisterUiTemplates(engine::Resources& resources);
// "Prefabs/Popup", "Prefabs/Notice", "Prefabs/Loader".
void RegisterPopupTemplate(engine::Resources& resources);
void RegisterNoticeTemplate(engine::Resources& resources);
void RegisterLoaderTemplate(engine::Resources& resources);
// "Prefabs/SignInPopup".
void RegisterSignInPopupTemplate(engine::Resources& resources);
void RegisterAppleErrorPopupTemplate(engine::Resources&);
// "Prefabs/Debugger": the debug overlay (Config.Debugger).
void RegisterDebuggerTemplate(engine::Resources& resources);
// "Prefabs/TosScreen": the terms overlay of the splash scene, inactive.
void RegisterTosScreenTemplate(engine::Resources& resources);
// "Prefabs/Tile": one tile of the table.
void RegisterTileTemplate(engine::Resources& resources);
// The table's pieces: the tile, the boneyard panel, the drop zone and the hands.
void RegisterTableTemplates(engine::Resources& resources);
