/*
 * Turns one history record into the bound texts, colours and icon of a row. SetData looks up its
 * collaborators once, skips a record equal to the one shown, and otherwise derives everything from
 * the sign of the count, the game and round numbers and the time. The time goes through
 * FormatLocalTime, a small formatter driven by a mask from the localized texts.
 */
#include "lobby/menu/HistoryItemController.h"

#include <ctime>

#include "account/Caches.h"
#include "account/Client.h"
#include "engine/Services.h"
#include "foundation/Frontend.h"
#include "foundation/Localizations.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "lobby/menu/HistoryItemView.h"
#include "ui/DataBindContext.h"

namespace {

constexpr engine::Color WHITE{1, 1, 1, 1};

// Pads with zeros on the left and never cuts: 5 at width 2 gives "05", while 123 at width 2 stays
// "123".
std::string Padded(long value, std::size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return digits;
}

}  // namespace

// Expands a date mask in the device's time zone. A moment on 5 March 2024 with "dd.MM.yyyy" gives
// "05.03.2024": the run length of each letter is the minimum width of its field.
std::string HistoryItemController::FormatLocalTime(std::int64_t unixSeconds,
                                                   const std::string& pattern) {
    std::time_t seconds = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&seconds, &local);
    std::string out;
    // One pass: each run of a pattern letter becomes its field, anything else stays.
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        if (c == '\'') {
            // Text between single quotes is copied as it stands, so letters such as d or m can
            // appear in it. Without a closing quote the rest of the mask is taken literally; an
            // empty pair adds nothing.
            std::size_t end = pattern.find('\'', i + 1);
            if (end == std::string::npos)
                end = pattern.size();
            out.append(pattern, i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // A backslash makes the next character literal. As the last character it has nothing to
        // escape and is printed itself by the default case.
        if (c == '\\' && i + 1 < pattern.size()) {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        switch (c) {
            case 'd':
                out += Padded(local.tm_mday, run);
                break;
            case 'M':
                // tm_mon counts from 0, so March is 2 and needs the added 1; tm_year below counts
                // from 1900.
                out += Padded(local.tm_mon + 1, run);
                break;
            case 'y':
                // Exactly two letters give the short year, 2005 becoming "05". Any other run
                // prints the full year, so a single y still yields "2005".
                out += run == 2 ? Padded((local.tm_year + 1900) % 100, 2)
                                : Padded(local.tm_year + 1900, run);
                break;
            case 'H':
                out += Padded(local.tm_hour, run);
                break;
            case 'h':
                // The 12-hour clock has no zero: hours 0 and 12 both print 12, and 13 prints 1.
                out += Padded(local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12, run);
                break;
            case 'm':
                out += Padded(local.tm_min, run);
                break;
            case 's':
                out += Padded(local.tm_sec, run);
                break;
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

void HistoryItemController::SetData(const Json& data) {
    // Rows are filled again and again with other records, so the components and services are
    // looked up only on the first fill.
    if (!_isPrepared) {
        _isPrepared = true;
        _view = engine::Weak<HistoryItemView>(GetComponent<HistoryItemView>());
        _caches = engine::Services::Get<Caches>();
        _client = engine::Services::Get<Client>();
        _context = engine::Weak<DataBindContext>(GetComponent<DataBindContext>());
    }
    if (Tools::IsDataMatch(_data, data))
        return;
    // Keeps its own copy, which the comparison above needs at the next fill.
    _data = Tools::Clone(data);

    const std::int64_t count = _data["c"].AsInt64();
    const std::int64_t game = _data["g"].AsInt64();
    // A missing round counts as 0, and 0 is left out of the label: game 12 reads "#12", with round
    // 3 it reads "#12 (3)".
    const std::int64_t round = _data.Has("r") ? _data["r"].AsInt64() : 0;
    // Zero is not a loss: it shows as "+0" in white with the win icon.
    const bool loss = count < 0;
    auto context = _context.Lock();
    if (!context)
        return;
    (*context)["date"] = FormatLocalTime(static_cast<std::int64_t>(_data["d"].AsDouble()),
                                         Frontend::Text(Localizations::Chat::DATE_MASK));
    (*context)["count"] = loss ? Utils::FormatNumber(count) : "+" + Utils::FormatNumber(count);
    (*context)["id"] = round == 0 ? "#" + std::to_string(game)
                                  : "#" + std::to_string(game) + " (" + std::to_string(round) + ")";
    (*context)["count-color"] = loss ? _disabledColor : WHITE;
    const std::string atlas = _client->Config().RuntimeAtlas();
    (*context)["icon"] = _caches->GetSprite(loss ? LOSE_ICON : WIN_ICON, atlas);
    if (auto view = _view.Lock())
        view->SetColor(loss ? _loseColor : WHITE);
}
