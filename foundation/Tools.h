#pragma once
// Game-level operations that several screens share: the league of a rating, the contact record
// of a server array, digits of a text, the time the app last lost focus (for the automatic
// table rejoin), the share text, the help page after a failed Apple sign-in, and deep copy and
// text equality of JSON values. The support mail and the offer to watch an ad, which need the
// player's account, are `UserTools`.
//
// Unix times here are `Utils::DateTimeToUnixTime` of the local now, stored as 32-bit integer
// preferences (the only integer kind the preferences keep).

#include <string>

#include "foundation/Json.h"

class Tools {
public:
    Tools() = delete;

    static constexpr const char* LOST_TIME_KEY = "lost_time_key";

    // The league index of the rating (the first league whose upper limit is not below it, the
    // last league above every limit) and the progress inside it in percent, not capped.
    static int CalcLevel(double rating, float& percent);
    // {"id": info[0], "d": unix time of now, "n": info[2], "t": info[1]}.
    static Json BuildContactData(const Json& info);
    static std::string OnlyDigitsString(const std::string& text);
    // The number the digits of the text make; 0 without digits or when it does not fit an int.
    static int OnlyDigits(const std::string& text);
    static void SaveLostFocusTime();
    // Whole seconds since the stored lost-focus time, cut toward zero; 0 when none is stored.
    static int GetSecondsFromLostFocus();
    static void OpenAppleHelp();
    static std::string GenerateShareText();
    // False when cached is absent or null; else whether both write the same JSON text (so the
    // same fields in another order do not match).
    static bool IsDataMatch(const Json& cached, const Json& data);
    // A deep copy sharing nothing with the source; absent for absent, null for null.
    static Json Clone(const Json& source);

    // An http or https address with a host and no blanks or control characters: the only kind
    // of address the client hands to a browser or puts into a share text.
    static bool IsWebAddress(const std::string& url);
};
