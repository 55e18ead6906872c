/*
 * Holds the stateless helpers that the rest of the client builds on: reading configuration,
 * searching JSON arrays, formatting numbers and times, and handling files and device data. The
 * time functions share one convention: LocalNow returns local wall time placed on the Unix scale,
 * and the conversions and stored times follow it, so their results must not be mixed with true UTC
 * stamps without an offset. Most number formatters work on the magnitude and put the sign back at
 * the end. Helpers that need configuration, texts or the device fetch the services at each call,
 * so those must exist by then.
 */
#include "foundation/Utils.h"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/BaseLocalizations.h"
#include "foundation/CertificateFiles.h"
#include "foundation/Config.h"
#include "foundation/ConfigHolder.h"
#include "foundation/Localization.h"
#include "foundation/ServerClock.h"
#include "foundation/Settings.h"

// Sections: configuration access, JSON records, texts, time, files, device and application,
// server connection.

namespace {

// Replaces only the first {0} and leaves a mask without one unchanged. The inserted value is not
// searched again.
std::string FillFirst(std::string mask, const std::string& value) {
    auto at = mask.find("{0}");
    if (at != std::string::npos)
        mask.replace(at, 3, value);
    return mask;
}

std::filesystem::path Join(const std::string& fileName, const std::string& filePath) {
    if (filePath.empty())
        return fileName;
    return std::filesystem::path(filePath) / fileName;
}

// A decimal text of whole and fraction digits with trailing fraction zeros dropped.
std::string Decimal(std::uint64_t whole, std::uint64_t fraction, int digits) {
    std::string text = std::to_string(whole);
    if (digits <= 0 || fraction == 0)
        return text;
    // The fraction must be below 10 to the power of digits, or the padding count below would wrap
    // around. Whole 1, fraction 5 and 2 digits give "05" and so "1.05"; fraction 50 gives "1.5".
    std::string tail = std::to_string(fraction);
    tail.insert(0, static_cast<std::size_t>(digits) - tail.size(), '0');
    while (!tail.empty() && tail.back() == '0')
        tail.pop_back();
    return text + "." + tail;
}

}  // namespace

std::string Utils::Format(std::string mask, const std::vector<std::string>& values) {
    // One pass over the mask, so that a value which itself holds "{1}" (a player's name) stays
    // as it is.
    std::string out;
    out.reserve(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == '{') {
            auto close = mask.find('}', i + 1);
            if (close != std::string::npos && close > i + 1) {
                std::size_t index = 0;
                auto first = mask.data() + i + 1;
                auto last = mask.data() + close;
                auto [end, error] = std::from_chars(first, last, index);
                // Only a complete number with a matching value is replaced. "{}", "{name}" and an
                // index past the end are copied as they stand, starting with the brace, and the
                // scan goes on behind it.
                if (error == std::errc() && end == last && index < values.size()) {
                    out += values[index];
                    i = close;
                    continue;
                }
            }
        }
        out += mask[i];
    }
    return out;
}

// ---- configuration access

Config& Utils::ClientConfig() {
    return engine::Services::Get<ConfigHolder>()->Get();
}

std::chrono::milliseconds Utils::LobbyTimeDiff() {
    // Without a ServerClock service the difference is zero, so count-downs then run on local time
    // alone.
    auto* clock = engine::Services::Find<ServerClock>();
    return clock ? clock->LobbyTimeDiff() : std::chrono::milliseconds(0);
}

// ---- JSON records

int Utils::FindItem(const Json& array, const std::string& key, std::int64_t id) {
    // A linear search that returns the first match, so with duplicate ids the earlier item wins;
    // an empty array gives -1.
    const auto& items = array.Elements();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i][key].AsInt64() == id)
            return static_cast<int>(i);
    return -1;
}

int Utils::FindItemByKey(const Json& array, const std::string& key, const std::string& id) {
    const auto& items = array.Elements();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i][key].AsString() == id)
            return static_cast<int>(i);
    return -1;
}

int Utils::IndexOf(const Json& array, int value) {
    const auto& items = array.Elements();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].AsInt() == value)
            return static_cast<int>(i);
    return -1;
}

bool Utils::Contains(const Json& array, const std::string& value) {
    for (const auto& item : array.Elements())
        if (item.AsString() == value)
            return true;
    return false;
}

bool Utils::Contains(const Json& array, int value) {
    return IndexOf(array, value) >= 0;
}

bool Utils::Contains(const Json& array, std::int64_t value) {
    for (const auto& item : array.Elements())
        if (item.AsInt64() == value)
            return true;
    return false;
}

std::optional<std::string> Utils::GetFirstKey(const Json& json) {
    const auto& members = json.Members();
    if (members.empty())
        return std::nullopt;
    return members.front().first;
}

void Utils::SortListBy(Json& array, const std::string& key, bool isAscending) {
    const std::size_t count = array.Size();
    // A bubble sort: each pass moves the largest remaining key, or the smallest when descending,
    // to position pass. The count test keeps the unsigned subtraction from wrapping on an empty
    // array.
    for (std::size_t pass = count > 0 ? count - 1 : 0; pass >= 1; --pass) {
        for (std::size_t i = 1; i <= pass; ++i) {
            Json left = array[i - 1];
            Json right = array[i];
            auto a = left[key].AsInt64();
            auto b = right[key].AsInt64();
            // The comparison is strict, so items with equal keys keep their order. Both items are
            // already held in locals, so writing the first slot does not lose the value needed for
            // the second.
            if (isAscending ? a > b : a < b) {
                array.SetAt(i - 1, right);
                array.SetAt(i, left);
            }
        }
    }
}

// ---- texts

std::string Utils::FormatNumber(std::int64_t value) {
    // Integer arithmetic throughout, so that the cut never carries a value up to the next step.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    static constexpr const char* SUFFIXES[] = {"", "K", "M", "B", "T"};
    std::uint64_t divisor = 1;
    int step = 0;
    // Stops at T, so larger values keep a longer whole part: 10^16 becomes "10000T".
    while (step < 4 && magnitude / divisor >= 1000) {
        divisor *= 1000;
        ++step;
    }
    const std::uint64_t whole = magnitude / divisor;
    const std::uint64_t rest = magnitude % divisor;
    // Keeps about three significant digits and cuts the rest. 1234567 has whole 1 and rest 234567,
    // so the fraction is 23 and the text "1.23M"; 12345 gives "12.3K" and 999999 gives "999K".
    int digits = whole >= 100 || rest == 0 ? 0 : whole >= 10 ? 1 : 2;
    std::uint64_t scale = digits == 0 ? 1 : digits == 1 ? 10 : 100;
    // rest < divisor <= 10^12 and scale <= 100, so this cannot overflow.
    std::uint64_t fraction = rest * scale / divisor;
    std::string text = Decimal(whole, fraction, digits) + SUFFIXES[step];
    return value < 0 ? "-" + text : text;
}

std::string Utils::FormatWithSpaces(std::int64_t value) {
    // Negating in unsigned arithmetic gives the right magnitude even for the smallest int64, where
    // a signed negation would overflow.
    std::string digits = std::to_string(value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                                  : static_cast<std::uint64_t>(value));
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever the number of digits left is a multiple of three. For 1234567
        // that is before the 2 and before the 5, giving "1 234 567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ' ';
        grouped += digits[i];
    }
    return value < 0 ? "-" + grouped : grouped;
}

std::string Utils::ConvertToStringBytes(std::int64_t data, int digitsAfterPoint) {
    double magnitude = std::fabs(static_cast<double>(data));
    int power = 0;
    // Zero skips this step because its logarithm is minus infinity, which cannot be converted to
    // an int.
    if (data != 0)
        power = static_cast<int>(std::floor(static_cast<float>(std::log(magnitude)) * INV_LOG_1K));
    // Keeps the index into SHORT_BYTES_SET between 0 and 6, so values beyond the last unit are
    // shown in that unit.
    power = std::clamp(power, 0, 6);
    float number = static_cast<float>(static_cast<double>(data) / std::pow(1024.0, power));
    // "0.##" style: up to digitsAfterPoint decimals, rounded half away from zero, no trailing
    // zeros.
    int digits = std::max(digitsAfterPoint, 0);
    double scale = std::pow(10.0, digits);
    double rounded = std::round(std::fabs(static_cast<double>(number)) * scale);
    // Splits the rounded value into whole and fraction. With 1.5 and two digits, scaled is 150 and
    // unit 100, which gives 1 and 50 and prints as "1.5".
    auto scaled = static_cast<std::uint64_t>(rounded);
    auto unit = static_cast<std::uint64_t>(scale);
    std::string text = Decimal(scaled / unit, scaled % unit, digits);
    // A negative value that rounds to zero loses its sign, so "-0" is not printed.
    if (number < 0 && scaled != 0)
        text.insert(0, "-");
    return text + " " + SHORT_BYTES_SET[power];
}

std::string Utils::InvariantCultureString(float value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    // The shortest digits that read back as the same float, in fixed notation for decimal
    // exponents -5 to 6 and in scientific notation ("1E+07") outside.
    char buffer[64];
    int precision = 1;
    // Nine significant digits are enough to restore any float, so the loop finds a match at the
    // latest there.
    for (; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value)
            break;
    }
    std::string scientific = buffer;  // d.ddde±XX
    auto e = scientific.find('e');
    int exponent = std::stoi(scientific.substr(e + 1));
    std::string mantissa = scientific.substr(0, e);
    bool negative = mantissa[0] == '-';
    if (negative)
        mantissa.erase(0, 1);
    // From here the number is a row of digits without a point, plus the exponent of the first
    // digit. 12.5 is "125" with exponent 1, and 1500 is "15" with exponent 3.
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string text;
    // The tests let exponents -4 to 6 through to fixed notation: 0.0001 prints as "0.0001", while
    // 0.00001 prints as "1E-05".
    if (exponent > -5 && exponent < 7) {
        if (exponent < 0) {
            // The first digit stands at place -exponent after the point, so one zero fewer goes
            // before it: exponent -3 needs two, as in "0.001".
            text = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        } else if (static_cast<int>(digits.size()) <= exponent + 1) {
            text =
                digits + std::string(static_cast<std::size_t>(exponent + 1) - digits.size(), '0');
        } else {
            // The integer part takes exponent + 1 digits: "125" with exponent 1 splits into "12"
            // and "5".
            text = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
                   digits.substr(static_cast<std::size_t>(exponent) + 1);
        }
    } else {
        text = digits.substr(0, 1);
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        char exponentText[16];
        // Writes the sign in both directions and at least two exponent digits.
        std::snprintf(exponentText, sizeof exponentText, "E%c%02d", exponent < 0 ? '-' : '+',
                      std::abs(exponent));
        text += exponentText;
    }
    return negative ? "-" + text : text;
}

std::string Utils::GetCountDown(double timestamp) {
    return GetCountDown(timestamp, LobbyTimeDiff());
}

std::string Utils::GetCountDown(double timestamp, std::chrono::milliseconds timeDiff) {
    using namespace std::chrono;
    // timeDiff is added to local wall time, so it has to cover the whole distance from there to
    // the time base of timestamp, including any zone offset.
    const DateTime serverNow = LocalNow() + timeDiff;
    auto span = UnixTimeToDateTime(timestamp) - serverNow;
    if (span < milliseconds(0))
        span = milliseconds(0);  // a count-down never goes below zero
    // Each unit is cut from what the larger ones leave. 90061 seconds are 1 day, 1 hour, 1 minute
    // and 1 second.
    const auto days = duration_cast<std::chrono::days>(span);
    const auto hours = duration_cast<std::chrono::hours>(span - days);
    const auto minutes = duration_cast<std::chrono::minutes>(span - days - hours);
    const auto seconds = duration_cast<std::chrono::seconds>(span - days - hours - minutes);
    const Localization& texts = *engine::Services::Get<Localization>();
    using Common = BaseLocalizations::Common;
    // The largest unit present picks the mask, and smaller ones are dropped: from a day up there
    // are no seconds, and from an hour up only hours and minutes remain.
    if (days.count() > 0)
        return Utils::Format(texts.Get(Common::DATE_MASK),
                             {std::to_string(days.count()), std::to_string(hours.count()),
                              std::to_string(minutes.count())});
    if (hours.count() > 0)
        return Utils::Format(texts.Get(Common::DATE_MASK_HOURS),
                             {std::to_string(hours.count()), std::to_string(minutes.count())});
    return Utils::Format(
        texts.Get(Common::DATE_MASK_MINS),
        {std::to_string(minutes.count()), texts.GetPlural(minutes.count(), Common::MINUTES),
         std::to_string(seconds.count()), texts.GetPlural(seconds.count(), Common::SECONDS)});
}

// ---- time

Utils::DateTime Utils::LocalNow() {
    using namespace std::chrono;
    // The engine's clock is preferred while an engine exists, so times here follow it; without one
    // the system clock is used.
    auto now =
        engine::Engine::HasCurrent() ? engine::Engine::Current().time().Now() : system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto sinceEpoch = duration_cast<milliseconds>(now.time_since_epoch());
    // Shifts the UTC time by the zone offset in force at that moment, daylight saving included. At
    // 12:00 UTC in a zone three hours ahead, the result reads 15:00.
    return DateTime(sinceEpoch + std::chrono::seconds(local.tm_gmtoff));
}

int Utils::StoredUnixNow() {
    double now = DateTimeToUnixTime(LocalNow());
    // Clamping before the cast keeps the conversion defined, because a double beyond the range of
    // int must not be cast. Times past the limit stick at INT_MAX.
    return static_cast<int>(std::clamp(now, 0.0, static_cast<double>(INT_MAX)));
}

double Utils::DateTimeToUnixTime(DateTime date) {
    // Exact whole seconds: the stored times are compared with the exact now later.
    auto seconds = std::chrono::floor<std::chrono::seconds>(date.time_since_epoch());
    return static_cast<double>(seconds.count());
}

Utils::DateTime Utils::UnixTimeToDateTime(double timestamp) {
    // Fractions survive to the nearest millisecond: 1.5 becomes 1500 ms.
    auto span = std::chrono::duration<double>(timestamp);
    return DateTime(std::chrono::round<std::chrono::milliseconds>(span));
}

// ---- files

bool Utils::ExistsFile(const std::string& fileName, const std::string& filePath) {
    // The error_code overload reports an unreadable path as false rather than throwing. A
    // directory does not count as a file.
    std::error_code error;
    return std::filesystem::is_regular_file(Join(fileName, filePath), error);
}

std::optional<std::vector<std::uint8_t>> Utils::LoadFile(const std::string& fileName,
                                                         const std::string& filePath) {
    auto path = Join(fileName, filePath);
    // A missing file is a normal result without a value, while one that exists but cannot be
    // opened throws. An empty file gives an empty vector, which callers can tell apart from a
    // missing one.
    if (!ExistsFile(fileName, filePath))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Utils::SaveFile(const std::vector<std::uint8_t>& data, const std::string& fileName,
                     const std::string& filePath) {
    auto path = Join(fileName, filePath);
    // The old file goes first, and a failure to remove it throws before anything is written.
    DeleteFile(fileName, filePath);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    // Closing flushes the buffered bytes, so the test below also sees write errors that surface
    // only then, such as a full disk.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

void Utils::DeleteFile(const std::string& fileName, const std::string& filePath) {
    auto path = Join(fileName, filePath);
    std::error_code error;
    // A path that cannot be examined is treated like a missing one; only a failed removal throws.
    if (!std::filesystem::exists(path, error))
        return;
    std::filesystem::remove(path);  // throws filesystem_error when it cannot be removed
}

// ---- device and application

std::string Utils::GetDeviceId() {
    std::string id = Settings::Load(DEVICE_KEY, "");
    if (!id.empty())
        return id;
    static constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::mt19937 random{std::random_device{}()};
    // Both bounds are inclusive: 0 to 35 covers the 36 letters and digits and leaves out the
    // terminating zero of the array.
    std::uniform_int_distribution<int> pick(0, 35);
    for (int i = 0; i < 13; ++i)
        id += ALPHABET[pick(random)];
    // Saving the new id is what makes it lasting: later calls find it above and return it
    // unchanged.
    Settings::Save(DEVICE_KEY, id);
    return id;
}

std::string Utils::DeviceLanguage() {
    // The codes of the language table, and the usual codes that name the same languages.
    static constexpr const char* CODES[] = {
        "af", "ar", "eu", "by", "bg", "ca", "zh", "cs",      "da",     "nl", "en",
        "et", "fo", "fi", "fr", "de", "el", "iw", "hu",      "is",     "in", "it",
        "ja", "ko", "lv", "lt", "no", "pl", "pt", "ro",      "ru",     "sh", "sk",
        "sl", "es", "sv", "th", "tr", "uk", "vi", "zh-Hans", "zh-Hant"};
    static const std::map<std::string, std::string> ALIASES = {
        {"be", "by"}, {"he", "iw"}, {"id", "in"}, {"nb", "no"},
        {"nn", "no"}, {"hr", "sh"}, {"sr", "sh"}, {"bs", "sh"}};
    std::string language = engine::Engine::Current().device().systemLanguage;
    // Aliases are resolved before the code list is searched, since codes such as "he" and "id" are
    // not in that list and would otherwise end as "en".
    if (auto alias = ALIASES.find(language); alias != ALIASES.end())
        return alias->second;
    for (const char* code : CODES)
        if (language == code)
            return language;
    return "en";
}

std::string Utils::GetBuildCode() {
    try {
        // An absent resource, an empty one and a failed load all give "0", so callers receive a
        // usable text in each case.
        auto text = engine::Engine::Current().resources().LoadText(BUILD_FILE);
        if (!text || text->empty())
            return "0";
        return *text;
    } catch (const std::exception&) {
        return "0";
    }
}

std::string Utils::MakeStoreLink(const std::string& id) {
    return FillFirst(GOOGLE_STORE_MASK, id);
}

std::string Utils::CreateMD5(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The digest is 16 bytes, so the text has 32 uppercase hexadecimal digits. Changing the case
    // would break comparisons with stored or exchanged digests.
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 failed");
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += HEX[digest[i] >> 4];
        text += HEX[digest[i] & 15];
    }
    return text;
}

bool Utils::IsBitSet(std::int64_t data, int pos) {
    // The mask keeps the shift within 0 to 31, so positions wrap: 33 tests bit 1. Bits above 31 of
    // the data cannot be reached.
    return ((static_cast<std::uint64_t>(data) >> (pos & 31)) & 1u) != 0;
}

float Utils::ScreenRatio() {
    return ClientConfig().ScreenRatio();
}

// ---- UI

engine::Rect Utils::GetScreenRectFromUiRect(const engine::RectTransform& rect) {
    // UI world space is screen pixels with y up; the screen rectangle counts y from the top.
    return rect.ScreenRect();
}

void Utils::SetAlpha(engine::Graphic& image, float alpha) {
    image.color.a = alpha;
}

// ---- server connection

Json Utils::GetHandshake() {
    const Config& config = ClientConfig();
    const engine::Device& device = engine::Engine::Current().device();
    // The values have no names, so their positions carry the meaning; inserting or reordering one
    // changes what the receiver reads.
    return Json::Array({config.GameName(), config.Protocol(), config.PlatformType(),
                        engine::Services::Get<Localization>()->Language(), GetDeviceId(),
                        device.appVersion, device.model, device.operatingSystem});
}

std::optional<std::vector<std::uint8_t>> Utils::GetCertData(const std::string& server,
                                                            const std::string& ext) {
    auto data = CertificateFiles::GetCertData(engine::Engine::Current().device().persistentDataPath,
                                              server, ext);
    if (!data)
        return std::nullopt;
    // Copies the characters into a byte vector, the same form LoadFile returns; a missing
    // certificate was already passed on as no value.
    return std::vector<std::uint8_t>(data->begin(), data->end());
}

std::string Utils::GetUserInfoUrl(std::int64_t id, bool isExtended) {
    // The flag changes only the folder: id 42 gives "/info/42.json", or "/iex/42.json" when
    // extended, after the static address.
    return ClientConfig().StaticUrl() + (isExtended ? "/iex/" : "/info/") + std::to_string(id) +
           ".json";
}
