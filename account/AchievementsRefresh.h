#pragma once
// The achievements catalogue refresh, run at start-up and after a language change: keeps one
// copy of the catalogue, "Achievements.json", in the temporary-cache folder, downloaded at most
// once a day in the current language, and tells the user service to read it
// (IUserAction.LoadAchievements) whenever a usable copy is or becomes available. A failed download
// does nothing at all.

class AchievementsRefresh {
public:
    AchievementsRefresh() = delete;

    static void Update();
};
