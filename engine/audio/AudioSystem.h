#pragma once
// The audio service: owns the mixer (headless until the window installs its own) and advances it
// once per frame on real time.

#include <memory>

#include "engine/Services.h"
#include "engine/audio/Mixer.h"

namespace engine {

class AudioSystem : public Service<AudioSystem> {
public:
    void OnServiceCreate() override;
    void OnServiceDestroy() override;

    Mixer& mixer() { return *_mixer; }
    // The headless mixer, or null when another one is installed.
    HeadlessMixer* headless() { return dynamic_cast<HeadlessMixer*>(_mixer.get()); }
    void SetMixer(std::unique_ptr<Mixer> mixer);

private:
    std::unique_ptr<Mixer> _mixer = std::make_unique<HeadlessMixer>();
    int _hook = -1;
};

}  // namespace engine
