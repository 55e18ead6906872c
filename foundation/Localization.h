#pragma once
// The string table service: the texts of the "Localization" resource in the current language.
//   Get(key)             the text; the key itself when no language is selected or it is missing
//   TryGet(key)          the text; none when it is missing (the key when no language is selected)
//   GetError(key)        the text of an error key; a key without a text gives the general error
//                        text instead ("errors.general"), and the key goes to the log
//   GetPlural(n, key)    the plural form of key that fits n (see StringTable::PluralKeys): with
//                        n = |count| mod 100, 11..19 take "{key}-plural-many" when present;
//                        otherwise a last digit of 1 takes "-plural-one", 2..4 "-plural-two",
//                        anything else "-plural-many"; a missing form gives Get(key)
//   SetLanguage(code)    a new non-empty code selects that column, is stored in the table's own
//                        preference and makes every live ILocalizable component localise again
// The service survives scene loads; at creation it reads the resource and the stored language.

#include <optional>
#include <string>
#include <string_view>

#include "engine/Services.h"
#include "foundation/StringTable.h"

// Components that show localised texts; called on every language change.
class ILocalizable {
public:
    virtual ~ILocalizable() = default;
    virtual void OnLocalize() = 0;
};

class Localization : public engine::Service<Localization> {
public:
    static constexpr const char* RESOURCE = "Localization";
    static constexpr const char* LANGUAGE_KEY = "localization_language";

    const std::string& Language() const { return _language; }
    void SetLanguage(const std::string& language);

    std::string Get(const std::string& key) const;
    std::optional<std::string> TryGet(const std::string& key) const;
    std::string GetPlural(long long count, const std::string& key) const;
    std::string GetError(const std::string& key) const;

    const StringTable& Table() const { return _table; }
    // Replaces the table (the resource is read at creation).
    void SetTable(StringTable table) { _table = std::move(table); }

    void OnServiceCreate() override;

private:
    void BroadcastLocalize();

    StringTable _table;
    std::string _language;
};
