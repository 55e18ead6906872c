#include "ui/BindTextTemplate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/DataContext.h"

namespace {

// A label's first text may be whatever a server sent: its length must not matter.
TEST(BindTextTemplateLongText, PlaceholdersAreFoundInOnePassOverLongTexts) {
    DataContext context;
    context.Set("name", "Ann");
    const std::string body(200 * 1024, 'x');
    struct Case {
        const char* what;
        std::string original;
        std::optional<std::string> filled;
    };
    const std::vector<Case> cases = {
        {"a long placeholder", "{{" + body + "}} {{name}}", " Ann"},
        {"a long text around one", body + "{{name}}" + body, body + "Ann" + body},
        {"openings only", std::string(200 * 1024, '{'), std::nullopt},
        // The leftmost opening starts the placeholder, so the held key is not one.
        {"openings then a key", std::string(100 * 1024, '{') + "{{name}}", std::nullopt},
        {"a brace inside", "{{na}me}} {{name}}", "{{na}me}} Ann"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BindTextTemplate::Fill(c.original, context), c.filled);
    }
}

}  // namespace
