/*
 * Gives text keys names that the compiler checks: a misspelt constant fails to build, while a
 * wrong key string shows up only at lookup. The nested structs serve as namespaces and hold no
 * state or code. The values are string literals, so a pointer to one stays valid for the whole
 * run. A constant can be renamed in code alone, but changing its string also means changing the
 * key its text is stored under.
 */
#pragma once
// Text keys shared by the client framework: dialog buttons and titles, common messages, table
// server messages and native plug-in messages. Keys ending in MASK name texts with placeholders;
// ERROR_MASK and ASSET_NAME_MASK are themselves filled before the lookup.

struct BaseLocalizations {
    // No instance can be made; the constants are reached through the type name.
    BaseLocalizations() = delete;

    // A text of several buttons separates them with "|".
    struct Buttons {
        // One lookup brings the labels of a whole dialog: a text "A|B" splits into the labels A
        // and B. A translation therefore has to keep their number and order.
        static constexpr const char* NO_YES = "buttons.no-yes";
        static constexpr const char* CANCEL = "buttons.cancel";
        static constexpr const char* OK = "buttons.ok";
        static constexpr const char* QUIT_RECONNECT = "buttons.quit-reconnect";
        static constexpr const char* CONTINUE = "buttons.continue";
        static constexpr const char* SIGN_IN_RESTORE = "buttons.sign-in-restore";
        static constexpr const char* CLOSE_SUPPORT = "buttons.close-support";
    };

    // None of these is a mask, so a title can be shown as it was looked up.
    struct Headers {
        static constexpr const char* ERROR = "headers.error";
        static constexpr const char* WARNING = "headers.warning";
        static constexpr const char* INFO = "headers.info";
        static constexpr const char* CONFIRM = "headers.confirm";
        static constexpr const char* PERMISSIONS = "headers.permissions";
    };

    // Not every key here starts with "common": error texts are under "errors" and some asset texts
    // under "assets". ERROR_MASK filled with "game" and 12 becomes the key "errors.game-12".
    struct Common {
        static constexpr const char* LOADING = "common.loading";
        static constexpr const char* WAIT = "common.wait";
        static constexpr const char* PULL_REFRESH = "common.pull-refresh";
        static constexpr const char* PULL_RELEASE = "common.pull-release";
        static constexpr const char* CONNECTING = "common.connecting";
        static constexpr const char* CONNECTION_ERROR = "common.connection-error";
        // {0} connection name ("user" or "game"), {1} error code (a server code, or "RT").
        static constexpr const char* ERROR_MASK = "errors.{0}-{1}";
        // The text of an error whose own key has none.
        static constexpr const char* ERROR_GENERAL = "errors.general";
        // Filled first and looked up second: id 42 gives the key "assets.id-42".
        static constexpr const char* ASSET_NAME_MASK = "assets.id-{0}";  // {0} asset id
        // From here on a mask constant is itself the key. It is looked up unchanged, and the
        // placeholders are in the text that comes back.
        static constexpr const char* SHARE_MASK = "common.share-mask";
        static constexpr const char* CONFIRM_BUY_MASK = "assets.confirm-buy-mask";
        // Unlike CONFIRM_BUY_MASK, these two take no values, and their keys are under "common",
        // not "assets".
        static constexpr const char* CONFIRM_GO_TO_BUY_SOFT = "common.confirm-buy-soft";
        static constexpr const char* CONFIRM_GO_TO_BUY_HARD = "common.confirm-buy-hard";
        static constexpr const char* LOAD_FAIL = "common.load-fail";
        static constexpr const char* RATING = "common.rating";
        static constexpr const char* ADS_CONFIRM = "common.ads-confirm";
        static constexpr const char* IDFA_REQUEST = "common.idfa-request";
        static constexpr const char* CANCEL_UPDATE = "common.cancel-update";
        // Three separate texts with placeholders, each to be translated on its own. The key of the
        // last one spells out "minutes" where the constant has MINS.
        static constexpr const char* DATE_MASK = "common.date-mask";
        static constexpr const char* DATE_MASK_HOURS = "common.date-mask-hours";
        static constexpr const char* DATE_MASK_MINS = "common.date-mask-minutes";
        // The count picks a form within the text and is not part of the key: 1 and 5 both look up
        // "common.minutes".
        static constexpr const char* MINUTES = "common.minutes";  // plural forms
        static constexpr const char* SECONDS = "common.seconds";  // plural forms
        static constexpr const char* GOOGLE_SERVICES_FAIL = "common.google-services-fail";
        static constexpr const char* HUAWEI_SERVICES_FAIL = "common.huawei-services-fail";
        static constexpr const char* UPDATE_HUAWEI = "common.huawei-update";
        static constexpr const char* UPDATE_AVAILABLE = "common.update-available";
        // This text has placeholders to fill, while USER_DELETE_REQUEST is used as it stands.
        static constexpr const char* USER_DELETE_MASK = "common.user-delete-mask";
        static constexpr const char* USER_DELETE_REQUEST = "common.user-delete-request";
        static constexpr const char* CONTINUE_CONFIRM = "common.continue-confirm";
        static constexpr const char* USER_RESTORED = "common.user-restored";
        static constexpr const char* IMAGE_SAVED = "common.image-saved";
        static constexpr const char* IMAGE_SAVE_FAILED = "common.image-save-failed";
        static constexpr const char* ACHIEVEMENTS_EMPTY = "common.achievements-empty";
    };

    // The key of JOIN_EXISTS_CONFIRM leaves out the last word of the constant, so it cannot be
    // derived from the name.
    struct Game {
        static constexpr const char* SERVER_DOWN = "game.server-down";
        static constexpr const char* JOIN_EXISTS_CONFIRM = "game.join-exists";
        static constexpr const char* NOT_ENOUGH_POINTS = "game.not-enough-points";
    };

    // Several keys are worded differently from their constants: ERROR_IMAGE_LOAD is
    // "plugins.images-error" and CHECK_FINISHED_FAIL is "plugins.purchase-check-fail". Search for
    // the string itself when matching a constant to its text.
    struct Plugins {
        static constexpr const char* IMAGE_SETTINGS_MESSAGE = "plugins.images-settings";
        static constexpr const char* ERROR_IMAGE_LOAD = "plugins.images-error";
        static constexpr const char* NO_MAIL_ACCOUNT = "plugins.no-mail";
        static constexpr const char* MAIL_ERROR = "plugins.mail-fail";
        // This text and the next need their placeholders filled; the other purchase messages are
        // fixed texts.
        static constexpr const char* PURCHASE_REQUEST_FAIL_MASK = "plugins.purchase-request-mask";
        static constexpr const char* PURCHASE_BUY_FAIL_MASK = "plugins.purchase-buy-mask";
        static constexpr const char* PURCHASE_CANT_BUY = "plugins.purchase-cant";
        static constexpr const char* PURCHASE_EMPTY_LIST = "plugins.purchase-list";
        static constexpr const char* PURCHASE_FINISH_FAIL = "plugins.purchase-finish";
        static constexpr const char* PURCHASE_RESTORE_FAIL = "plugins.purchase-restore";
        static constexpr const char* PURCHASE_CONSUME_FAIL = "plugins.purchase-consume";
        static constexpr const char* PURCHASE_WAIT = "plugins.purchase-wait";
        static constexpr const char* PUSH_SETTINGS_MESSAGE = "plugins.push-settings";
        static constexpr const char* PUSH_REMOTE_ERROR = "plugins.push-remote-error";
        static constexpr const char* PUSH_PERMISSION_ERROR = "plugins.push-permissions-error";
        static constexpr const char* PUSH_PERMISSION_ASK = "plugins.push-permissions-ask";
        static constexpr const char* SIGNIN_ERROR_MASK = "plugins.signin-fail-mask";
        static constexpr const char* SIGNOUT_ERROR_MASK = "plugins.signout-fail-mask";
        static constexpr const char* SIGNIN_NO_CODE = "plugins.signin-code";
        // Takes values, unlike APPLE_SIGNIN_UNKNOWN, which can be shown without any detail.
        static constexpr const char* APPLE_SIGNIN_ERROR_MASK = "plugins.apple-error-mask";
        static constexpr const char* APPLE_SIGNIN_UNKNOWN = "plugins.apple-error-unknown";
        static constexpr const char* CHECK_FINISHED_FAIL = "plugins.purchase-check-fail";
        static constexpr const char* ACKNOWLEDGE_FAIL = "plugins.purchase-acknowledge-fail";
        static constexpr const char* UNKNOWN_FAIL = "plugins.unknown-fail";
    };
};
