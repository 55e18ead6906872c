#pragma once
// Names of protocol kinds. No message carries them and nothing reads them; the texts are kept
// exactly as they have always been, "interal" included.

class ProtocolType {
public:
    ProtocolType() = delete;

    static constexpr const char* COMMON = "comm";
    static constexpr const char* INTERNAL = "interal";
    static constexpr const char* EXTERNAL = "external";
    static constexpr const char* PLAY = "play";
};
