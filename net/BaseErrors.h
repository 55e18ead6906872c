/*
 * Names the short texts a server reply uses as error codes, so that callers can test for them by
 * name.
 */
#pragma once

// Error codes: the first field of an error reply. A code that its caller does not handle by name
// is shown as the text of "errors.{0}-{1}" (connection name, code). "U" carries two names.

class BaseErrors {
public:
    // The class only gives the names a scope; no object of it can be made.
    BaseErrors() = delete;

    // The constants are C strings, so compare their contents, for instance through std::string;
    // comparing two pointers does not compare the texts. Match the whole code, since many are the
    // beginning of others: "A" starts "AU", and "P" starts "PW".
    static constexpr const char* ACCESS_DENIED = "A";
    static constexpr const char* INVALID = "I";
    static constexpr const char* NOT_IDENTIFIED = "U";
    static constexpr const char* NOT_IMPLEMENTED = "N";
    static constexpr const char* PROJECT_WRONG = "P";
    static constexpr const char* PROTOCOL_WRONG = "PW";
    static constexpr const char* PLATFORM_PROTOCOL_WRONG = "PLW";
    static constexpr const char* SYSTEM = "S";
    // The same text as NOT_IDENTIFIED, so a comparison cannot tell the two apart. Code that tests
    // for both names in turn reaches only the first branch; which meaning applies has to come from
    // the call that was made.
    static constexpr const char* UNKNOWN_CALL = "U";
    static constexpr const char* CAPTCHA_WRONG = "W";
    static constexpr const char* OPERATION_BANNED = "B";
    static constexpr const char* NEED_CAPTCHA = "C";
    // The order of the letters counts: "NA" is this code, while "AN" is ASSET_NOT_ENOUGH.
    static constexpr const char* NOT_AUTHORIZED = "NA";
    static constexpr const char* USER_COOKIE_WRONG = "UW";
    static constexpr const char* USER_NOT_FOUND = "UN";
    static constexpr const char* AUTH_UNAVAILABLE = "AU";
    static constexpr const char* ALREADY_AUTHORIZED = "ALA";
    static constexpr const char* ALREADY_IDENTIFIED = "AI";
    static constexpr const char* AUTH_ANOTHER_SERVER = "AAS";
    static constexpr const char* ASSET_NOT_AVAILABLE = "ANA";
    static constexpr const char* ASSET_NOT_SELECTABLE = "AS";
    static constexpr const char* ASSET_NOT_OBTAINED = "AO";
    static constexpr const char* ASSET_NOT_ENOUGH = "AN";
    static constexpr const char* ASSET_ALREADY_SELECTED = "AA";
    static constexpr const char* GAME_UNAVAILABLE = "GU";
    static constexpr const char* GAME_ALREADY = "GA";
    static constexpr const char* GAME_NOT_FOUND = "GN";
    static constexpr const char* GAME_WRONG_PIN = "GWP";
    static constexpr const char* CANT_DO_SELF = "CD";
    static constexpr const char* CONTACT_ALREADY = "CA";
    static constexpr const char* CONTACT_REQUEST_BANNED = "CR";
    static constexpr const char* CONTACT_REQUEST_EXISTS = "CE";
    static constexpr const char* CONTACT_BANNED = "CB";
    static constexpr const char* CONTACT_WRONG = "CW";
    static constexpr const char* CONTACT_FORBIDDEN = "CF";
    static constexpr const char* CONTACT_PLAYING = "CP";
    static constexpr const char* MESSAGE_NOT_FOUND = "MN";
    static constexpr const char* MESSAGE_ACCESS_DENIED = "MA";
    static constexpr const char* MESSAGE_ALREADY_DELETED = "MD";
    static constexpr const char* PRODUCT_NOT_AVAILABLE = "PN";
    static constexpr const char* PRODUCT_NOT_ENOUGH_ASSET = "PNE";
    static constexpr const char* PRODUCT_ALREADY_CONSUMED = "PAP";
    static constexpr const char* PURCHASE_FAILED = "PF";
    static constexpr const char* PURCHASE_GOOGLE_CANCEL = "PGC";
    // One letter longer than GAME_NOT_FOUND, "GN", so a test by prefix would take one for the
    // other.
    static constexpr const char* GAME_NOT_ENOUGH_ASSET = "GNA";
    static constexpr const char* JWT_WRONG = "JW";
    static constexpr const char* SLOT_ALREADY_TAKEN = "ST";
    static constexpr const char* ADS_COOLDOWN = "ADC";
    static constexpr const char* ASSET_MAX = "AM";
    // Differs from ASSET_MAX only by the case of its second letter, so codes must not be
    // upper-cased or compared without regard to case.
    static constexpr const char* ASSET_MIN = "Am";
    static constexpr const char* PRODUCT_NOT_TRANSFERABLE = "PNT";
    static constexpr const char* PRODUCT_GIFT_ONLY = "PGO";
    static constexpr const char* PRODUCT_COUNT_WRONG = "PCW";
    static constexpr const char* AD_WRONG = "ADW";
    static constexpr const char* USER_DELETING = "UD";
    static constexpr const char* USER_DELETING_ALREADY = "UDA";
    static constexpr const char* USER_NOT_DELETING = "UND";
    // The first letters do not mark a group: "US" is about an upload, although "UD", "UN" and "UW"
    // are about users. Choose by the full code.
    static constexpr const char* UPLOAD_SIZE_LIMIT = "US";
    static constexpr const char* IMAGE_NOT_ENOUGH_ASSET = "INA";
    static constexpr const char* IMAGE_NOT_FOUND = "INF";
    static constexpr const char* NOT_OBSERVER = "NO";
    // A new code needs a text not yet used above, or it will be taken for the existing one.
    // Changing a text also changes the key of the message shown for it.
    static constexpr const char* NICK_WRONG = "NW";
};
