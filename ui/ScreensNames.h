#pragma once
// The names of the menu screens; each screen's view returns its own from Name().

class ScreensNames {
public:
    ScreensNames() = delete;
    static constexpr const char* MAIN = "Main";
    static constexpr const char* SETTINGS = "Settings";
    static constexpr const char* CONTACTS = "Contacts";
    static constexpr const char* CONTACTS_FIND = "ContactsFind";
    static constexpr const char* CONTACTS_BANNED = "ContactsBanned";
    static constexpr const char* INVENTORY = "Inventory";
    static constexpr const char* SHOP = "Shop";
    static constexpr const char* CHAT = "Chat";
    static constexpr const char* GEMS = "Gems";
    static constexpr const char* POINTS = "Points";
    static constexpr const char* GAMES_LIST = "Games";
    static constexpr const char* LEADERS = "Leaders";
    static constexpr const char* RULES = "Rules";
    static constexpr const char* NEWS = "News";
    static constexpr const char* CREATE_GAME = "Create";
    // Not a menu screen: the splash scene's terms overlay reports it as its screen name.
    static constexpr const char* TERMS = "Tos";
    static constexpr const char* ACHIEVEMENTS = "Achievements";
    static constexpr const char* HISTORY = "History";
    static constexpr const char* LIST_GAMES = "ListGames";
};
