/*
 * Keeps the digits in the data-bind context under the VALUE_MASK keys and builds the code from
 * them. SetNumber fills the next position, Clear empties the last one, and GetCode reads positions
 * 1 to 4 back. _numbersCount is both the number of filled positions and the position of the last
 * digit. A finished code or a cancel goes out through Hand, whose flag SetNumber, Done and Clear
 * test first.
 */
#include "lobby/tables/PasswordPopupController.h"

#include "engine/Services.h"
#include "foundation/Stats.h"
#include "foundation/Utils.h"
#include "ui/DataBindContext.h"

namespace {

std::string Key(const char* mask, int position) {
    return Utils::Format(mask, {std::to_string(position)});
}

}  // namespace

void PasswordPopupController::OnInit() {
    _stats = engine::Services::Get<Stats>();
    _context = GetComponent<DataBindContext>();
    _code.clear();
    _numbersCount = 0;
    _isHanded = false;
    for (int n = 1; n <= CODE_LENGTH; ++n) {
        (*_context)[Key(VALUE_MASK, n)] = "";
        (*_context)[Key(PLACE_MASK, n)] = VISIBLE_COLOR;
    }
}

void PasswordPopupController::OnShowed() {
    _stats->LogEvent("Popups", "Password");
    SetLazyClose();
}

void PasswordPopupController::SetNumber(int number) {
    if (_isHanded || _numbersCount >= CODE_LENGTH || number < 0 || number > 9)
        return;
    int n = ++_numbersCount;
    (*_context)[Key(VALUE_MASK, n)] = std::to_string(number);
    (*_context)[Key(PLACE_MASK, n)] = TRANSPARENT_COLOR;
    _stats->LogEvent("Password", "Set number");
    if (n == CODE_LENGTH) {
        _stats->LogEvent("Password", "Set numbers full");
        Hand(Json(GetCode()));
    }
}

void PasswordPopupController::Done() {
    if (_isHanded)
        return;
    Hand(Json(GetCode()));
}

void PasswordPopupController::Clear() {
    if (_isHanded)
        return;
    if (_numbersCount == 0) {
        Hand(Json::Null());
        _stats->LogEvent("Password", "Clear");
        return;
    }
    // With 3 digits typed, position 3 is emptied and shows its placeholder again, then the count
    // falls to 2.
    int n = _numbersCount;
    (*_context)[Key(VALUE_MASK, n)] = "";
    (*_context)[Key(PLACE_MASK, n)] = VISIBLE_COLOR;
    --_numbersCount;
    _stats->LogEvent("Password", "Clear");
}

std::string PasswordPopupController::GetCode() {
    _code.clear();
    for (int n = 1; n <= CODE_LENGTH; ++n) {
        std::string key = Key(VALUE_MASK, n);
        if (_context->ContainsKey(key))
            _code += _context->Get(key).AsText();
    }
    return _code;
}

void PasswordPopupController::Hand(Json result) {
    // The flag is set before the result goes out, so a key arriving during OnPopupResult is
    // already ignored.
    _isHanded = true;
    OnPopupResult(std::move(result));
}
