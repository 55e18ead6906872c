#pragma once
// Device and application queries. On the desktop the values come from the system and can be
// overridden (tests, command-line flags).

#include <string>
#include <vector>

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

class Device {
public:
    explicit Device(const std::string& dataDir);

    std::string model;            // e.g. "Desktop x86_64"
    std::string operatingSystem;  // e.g. "Linux 6.1"
    std::string systemLanguage;   // two-letter code, e.g. "en"
    std::string appVersion;       // the client's version
    std::string persistentDataPath;
    std::string temporaryCachePath;
    int screenWidth = 1920;
    int screenHeight = 1080;
    Rect safeArea{0, 0, 1920, 1080};
    int sleepTimeout = -2;  // -1 never sleep, -2 system setting
    int targetFrameRate = 60;

    // A random id (32 lower-case hex digits) made on first use and kept in the data folder
    // (file "device_id"); later runs read it back.
    const std::string& deviceUniqueIdentifier() const;

    // Only http and https addresses with a host are accepted; returns false otherwise. Accepted
    // addresses are recorded (openedUrls); they go to the system's opener (xdg-open, run
    // without a shell) only when allowSystemOpen is set.
    bool OpenURL(const std::string& url);
    std::vector<std::string> openedUrls;
    bool allowSystemOpen = false;

private:
    std::string _dataDir;
    mutable std::string _deviceId;
};

}  // namespace engine
