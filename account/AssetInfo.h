#pragma once
// The read-only table of asset levels (text resource "Assets": {"<asset id>": {"level": n}}),
// which the table seats use to decorate tile and table skins. Lives with its scene.

#include <string>

#include "engine/Services.h"
#include "foundation/Json.h"

class AssetInfo : public engine::Service<AssetInfo> {
public:
    static constexpr const char* JSON_FILE = "Assets";

    // Loads the table once; a missing resource is tried again by the next call.
    void Init();
    // The level of an asset id; 0 when unknown or while the table is not loaded.
    int GetLevel(const std::string& id) const;
    bool IsInited() const { return _isInited; }

private:
    Json _data;
    bool _isInited = false;
};
