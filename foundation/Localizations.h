/*
 * Gathers string table keys as named constants, so a misspelt name stops the build instead of
 * reaching a lookup. The nested structs serve only as scopes, and the constants are pointers to
 * literals: nothing is looked up or filled here. A constant is meant for the lookups of
 * Localization, either as it stands or, for a key pattern, once a value has replaced {0}. The
 * compiler cannot check that a literal matches a row of the table, so a wrong one shows up at run
 * time, where Get returns the key itself.
 */
#pragma once
// Text keys of the game's own screens and services. Keys ending in MASK name texts with
// placeholders; ASSET_GROUP_NAME_MASK, ASSET_NAME_MASK and LANGUAGE_MASK are filled before the
// lookup.

struct Localizations {
    // The type is a scope for names, so creating an object of it is ruled out.
    Localizations() = delete;

    struct Assets {
        // With the value 3 the pattern becomes "assets.group-3", and that is the key to look up.
        // An unfilled pattern would search for a key that still has the braces in it.
        static constexpr const char* ASSET_GROUP_NAME_MASK = "assets.group-{0}";  // InventoryGroup
        static constexpr const char* ASSET_NAME_MASK = "assets.id-{0}";           // asset id
        // This key and the next start with "screens.", not "assets.": the enclosing struct does
        // not fix the prefix, so search for the whole literal when tracing a key.
        static constexpr const char* INVENTORY_HEADER = "screens.inventory";
        static constexpr const char* SHOP_HEADER = "screens.shop";
        static constexpr const char* UPDATE_FOR_ASSET = "assets.update-to-use";
        static constexpr const char* MIN_GEMS_INFO = "assets.min-gems-info";
        static constexpr const char* UNKNOWN = "assets.unknown";
        // Meant for GetPlural: a count of 3 asks for "assets.pieces-plural-two", 21 for
        // "assets.pieces-plural-one" and 12 for "assets.pieces-plural-many". The bare key is used
        // when no form has a text.
        static constexpr const char* PIECES = "assets.pieces";  // plural forms
        static constexpr const char* PREVIEW = "assets.preview";
    };

    struct Chat {
        static constexpr const char* HEADER = "chat.header";
        static constexpr const char* MESSAGE_DELETE_CONFIRM = "chat.delete-message-confirm";
        // This key is already complete, and the placeholders are in the text it names. So the
        // lookup comes first and the filling second, the reverse of the asset patterns above.
        static constexpr const char* NOTIFY_MESSAGE_MASK = "chat.notify-message-mask";
        static constexpr const char* DATE_MASK = "chat.date-mask";
        static constexpr const char* MESSAGE_COPIED = "chat.message-copied";
    };

    struct Client {
        static constexpr const char* PARSE_ERROR = "client.parse-error";
        static constexpr const char* CONFIRM_EXIT = "client.confirm-exit";
        static constexpr const char* SHOW_PING = "client.show-ping";
        static constexpr const char* NO_CONNECTION = "client.no-connection";
        static constexpr const char* BAN_DATE_MASK = "client.ban-date-mask";
        static constexpr const char* ADS_WAIT = "client.ads-wait";
        static constexpr const char* ADS_UNAVAILABLE = "client.ads-unavailable";
        static constexpr const char* READ_NEWS = "client.read-news";
        static constexpr const char* CONNECTION_FAIL = "client.connection-fail";
        static constexpr const char* ASK_FOR_AD = "client.ask-for-ad";
        static constexpr const char* STORE_UNAVAILABLE = "client.store-unavailable";
    };

    struct Contacts {
        static constexpr const char* NEW_FRIEND_MASK = "contacts.new-friend-mask";
        static constexpr const char* DELETE_REQUEST_CONFIRM = "contacts.delete-request-confirm";
        static constexpr const char* DELETE_FRIEND_CONFIRM = "contacts.delete-friend-confirm";
        // The literal says "request" where the constant says REQUESTS; the table is searched by
        // the literal.
        static constexpr const char* BAN_REQUESTS_DONE = "contacts.ban-request-done";
        static constexpr const char* REQUEST_FRIENDSHIP = "contacts.request-friendship";
        static constexpr const char* YOUR_REQUEST = "contacts.your-request";
        // A count of 1 leads GetPlural to "contacts.new-message-plural-one", a count of 5 to
        // "contacts.new-message-plural-many".
        static constexpr const char* NEW_MESSAGES = "contacts.new-message";  // plural forms
        static constexpr const char* BAN_CONTACT_CONFIRM = "contacts.ban-contact-confirm";
        static constexpr const char* CONTACT_ADDED = "contacts.contact-added";
        // The key ends in "-confirm" although the constant's name does not.
        static constexpr const char* UNBAN_CONTACT = "contacts.unban-contact-confirm";
    };

    struct Game {
        static constexpr const char* RESTORE = "game.restore";
        static constexpr const char* KICKED = "game.kicked";
        static constexpr const char* CANCEL_AGREE = "game.cancel-agree";
        static constexpr const char* SWAP_REQUEST_MASK = "game.swap-request-mask";
        static constexpr const char* EXIT_CONFIRM = "game.exit-confirm";
        static constexpr const char* SWAP_SENT = "game.swap-sent";
        static constexpr const char* SKIP_STEP = "game.skip-step";
        static constexpr const char* INFO_OR_SWAP_CONFIRM = "game.info-swap-confirm";
        // Easy to mix up with the key above: "swap-info" here, "info-swap-confirm" there.
        static constexpr const char* SWAP_INFO_BUTTONS = "game.swap-info";
        static constexpr const char* OPEN_CONFIRM = "game.open-game-confirm";
        static constexpr const char* PUBLISHED_NOTICE = "game.published";
        static constexpr const char* BLITZ = "game.blitz";
    };

    struct Pay {
        // The literal lacks the "-mask" ending that other such keys have, so only the constant's
        // name tells that the text has placeholders.
        static constexpr const char* INFO_MASK = "pay.info";
        static constexpr const char* NOT_ENOUGH_FOR_PAY = "pay.not-enough";
        static constexpr const char* CLOSE_BUY = "pay.buttons";
    };

    struct Profile {
        static constexpr const char* COMPLAINT_INFO = "profile.complaint-info";
        static constexpr const char* COMPLAINT_CONFIRM = "profile.complaint-confirm";
    };

    // Inside Localizations the plain name Settings means this struct. The Settings that
    // Localization.cpp loads and saves through is a separate name, so code outside must write
    // Localizations::Settings to reach these keys.
    struct Settings {
        static constexpr const char* CONFIRM_REMOVE_AVATAR = "settings.remove-avatar";
        static constexpr const char* PLAYER_ID_MASK = "settings.player-id-mask";
        static constexpr const char* SUPPORT_MASK = "settings.support-mask";
        static constexpr const char* PLAYER_ID_COPIED = "settings.id-copied";
        static constexpr const char* FLAG_FRIENDS = "settings.flag-friends";
        static constexpr const char* FLAG_MESSAGES = "settings.flag-messages";
        static constexpr const char* FLAG_GAMES = "settings.flag-games";
        static constexpr const char* FLAG_SMILEYS = "settings.flag-smileys";
        static constexpr const char* VERSION_MASK = "settings.version-mask";
        // Filled with "en" this gives "languages.en", a key outside the "settings." prefix.
        static constexpr const char* LANGUAGE_MASK = "languages.{0}";  // two-letter code
        static constexpr const char* NO_SOUNDS = "settings.no-sounds";
        static constexpr const char* NO_VIBRO = "settings.no-vibro";
        static constexpr const char* EMPTY_NAME = "settings.empty-name";
        static constexpr const char* NAME_UPDATED = "settings.name-updated";
        static constexpr const char* MY_BONES = "settings.my-bones";
        static constexpr const char* MY_TABLE = "settings.my-table";
        static constexpr const char* NO_HIGHLIGHT = "settings.no-highlight";
    };

    struct Shop {
        static constexpr const char* EXPIRED_MASK = "shop.expired-mask";
        static constexpr const char* RETURN_TO_INVENTORY = "shop.return-inventory";
        static constexpr const char* ROBOKASSA = "shop.robokassa";
        static constexpr const char* ROBOKASSA_FAIL = "shop.robokassa-fail";
    };
};
