#pragma once
// The review plug-in: the platform's in-app review, and the app's store page as its fallback.

#include "platform/Plugins.h"

class Review : public PluginOf<Review> {
public:
    static constexpr const char* CLASS_NAME = "Review";
    static constexpr const char* REVIEW_FAIL = "REVIEW_FAIL";

    static bool IsAvailable();
    static void Open();
    // Opens the configured store page with the platform's open-URL facility (no native call).
    static void OpenMarket();

protected:
    void HandleError(const Json& reply, const Json& error) override;
};
