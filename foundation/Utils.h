#pragma once
// Class-level operations shared by many components: JSON record search and sort, dictionary key
// moves, number, size and count-down texts, unix times, files, the device id and language, the
// build code, store links, MD5 names; and, for the server connection, the handshake array, the
// TLS certificate files and the user-info addresses.
//
// Sections: constants, configuration access, JSON records, dictionaries, texts, time, files,
// device and application, UI, server connection.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Json.h"
#include "foundation/UtilsPictures.h"

class Config;

namespace engine {
class Graphic;
class RectTransform;
struct Rect;
}  // namespace engine

// The picture operations live in UtilsPictures; Utils carries them so callers write Utils::X.
class Utils : public UtilsPictures {
public:
    Utils() = delete;

    // ---- constants
    static constexpr const char* DEVICE_KEY = "device";
    static constexpr const char* BUILD_FILE = "build.txt";
    static constexpr const char* COUNT_FORMAT = "{0:# ### ### ### ### ###}";
    static constexpr const char* SHORT_BYTES_SET[] = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};
    static constexpr float INV_LOG_1K = 0.1442695f;  // 1 / ln 1024
    static constexpr const char* ACHIEVEMENTS_TIME_KEY = "ach_time_key";
    static constexpr const char* GOOGLE_STORE_MASK =
        "https://play.google.com/store/apps/details?id={0}";
    static constexpr const char* IOS_STORE_MASK = "https://apps.apple.com/app/id{0}";
    static constexpr const char* HUAWEI_STORE_MASK = "https://appgallery.huawei.com/app/{0}";

    // ---- configuration access
    // The client service's configuration (through ConfigHolder), which every operation here
    // that needs one reads.
    static Config& ClientConfig();
    // The lobby connection's clock difference (server minus local) for GetCountDown, through
    // ServerClock; zero while there is no "user" connection.
    static std::chrono::milliseconds LobbyTimeDiff();

    // ---- JSON records (a missing field or a value of another kind throws JsonError)
    static int FindItem(const Json& array, const std::string& key, std::int64_t id);
    static int FindItemByKey(const Json& array, const std::string& key, const std::string& id);
    static int IndexOf(const Json& array, int value);
    static bool Contains(const Json& array, const std::string& value);
    static bool Contains(const Json& array, int value);
    static bool Contains(const Json& array, std::int64_t value);
    static std::optional<std::string> GetFirstKey(const Json& json);  // none when empty
    // Stable bubble sort of the records by their integer field key.
    static void SortListBy(Json& array, const std::string& key, bool isAscending);

    // ---- dictionaries
    // Moves the value at keyFrom (which must exist: std::out_of_range otherwise) to keyTo,
    // replacing a value there.
    template <class Dictionary, class Key>
    static void ChangeKey(Dictionary& dictionary, const Key& keyFrom, const Key& keyTo) {
        auto value = std::move(dictionary.at(keyFrom));
        dictionary.erase(keyFrom);
        dictionary.insert_or_assign(keyTo, std::move(value));
    }
    // The first value in enumeration order; a default value when empty.
    template <class Dictionary>
    static typename Dictionary::mapped_type GetFirstValue(const Dictionary& dictionary) {
        if (dictionary.empty())
            return typename Dictionary::mapped_type{};
        return dictionary.begin()->second;
    }

    // ---- texts
    // Short number with K, M, B or T, cut down and never rounded up: 1234 gives 1.23K,
    // 999999999 gives 999M.
    static std::string FormatNumber(std::int64_t value);
    // Digits in groups of three separated by one blank: 1234567 gives "1 234 567".
    static std::string FormatWithSpaces(std::int64_t value);
    // Size with a unit of powers of 1024: 1536 with 2 digits gives "1.5 kB".
    static std::string ConvertToStringBytes(std::int64_t data, int digitsAfterPoint);
    // General format with a point as decimal separator: 0.25 gives "0.25".
    static std::string InvariantCultureString(float value);
    // Time left until a unix time of the server's clock, as a localized text; a time already
    // passed counts as no time left.
    static std::string GetCountDown(double timestamp);
    static std::string GetCountDown(double timestamp, std::chrono::milliseconds timeDiff);

    // ---- time
    // Calendar values of a date and time, without a time zone (the local now, or a unix time
    // turned back by UnixTimeToDateTime).
    using DateTime = std::chrono::local_time<std::chrono::milliseconds>;
    // The local now, from the engine's wall clock when an engine runs.
    static DateTime LocalNow();
    // Whole seconds from 1970-01-01 00:00 to date, on its calendar values.
    static double DateTimeToUnixTime(DateTime date);
    // The unix time of the local now as the preferences store it (32-bit seconds).
    static int StoredUnixNow();
    // 1970-01-01 00:00 plus timestamp seconds.
    static DateTime UnixTimeToDateTime(double timestamp);

    // ---- files (the name joined to the folder when the folder is not empty)
    static bool ExistsFile(const std::string& fileName, const std::string& filePath);
    static std::optional<std::vector<std::uint8_t>> LoadFile(const std::string& fileName,
                                                             const std::string& filePath);
    // Replaces the file; throws std::runtime_error when it cannot be written.
    static void SaveFile(const std::vector<std::uint8_t>& data, const std::string& fileName,
                         const std::string& filePath);
    static void DeleteFile(const std::string& fileName, const std::string& filePath);

    // ---- device and application
    // The device id kept under the preference "device", made on first use: 13 characters of
    // A-Z and 0-9.
    static std::string GetDeviceId();
    // Two-letter code of the system language as the language table names it; "en" otherwise.
    static std::string DeviceLanguage();
    static float ScreenRatio();
    // The build code from the package file "build.txt"; "0" when missing or empty.
    static std::string GetBuildCode();
    static std::string MakeStoreLink(const std::string& id);
    // Fills "{0}", "{1}", ... with the values, every occurrence, in one pass: a value is never
    // scanned again, and a placeholder without a value stays as it is.
    static std::string Format(std::string mask, const std::vector<std::string>& values);
    // MD5 of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
    static std::string CreateMD5(std::string_view data);
    static bool IsBitSet(std::int64_t data, int pos);  // bit (pos modulo 32)

    // ---- UI
    // The screen rectangle (pixels, y from the top) bounding the UI rectangle's world corners.
    static engine::Rect GetScreenRectFromUiRect(const engine::RectTransform& rect);
    // Sets the alpha of the image's colour, keeping red, green and blue.
    static void SetAlpha(engine::Graphic& image, float alpha);

    // ---- server connection
    // The hello array of "ID2": game name, protocol, platform type, language, device id, app
    // version, device model, operating system.
    static Json GetHandshake();
    // The bytes of the TLS file "tmp_{Base64 of "{server}.{ext}"}" in the persistent-data
    // folder; none when it does not exist.
    static std::optional<std::vector<std::uint8_t>> GetCertData(const std::string& server,
                                                                const std::string& ext);
    // "{StaticUrl}/info/{id}.json", or ".../iex/{id}.json" when extended.
    static std::string GetUserInfoUrl(std::int64_t id, bool isExtended);
};
