#pragma once
// The keypad for the 4-digit code of a private table. Its opener gets one result: the code typed
// (up to 4 digits, possibly "") when the fourth digit or the done key is pressed, null when the
// erase key is pressed on an empty keypad; a tap outside closes it with no result at all.
//
// Once the result is handed, further keys are ignored: a second result would make the opener
// send its request twice.

#include <string>

#include "engine/Transform.h"
#include "foundation/Json.h"
#include "ui/CustomPopupController.h"

class DataBindContext;
class Stats;

class PasswordPopupController : public CustomPopupController {
public:
    static constexpr const char* VALUE_MASK = "value-{0}";
    static constexpr const char* PLACE_MASK = "place-{0}";
    static constexpr int CODE_LENGTH = 4;
    static constexpr engine::Color VISIBLE_COLOR{1, 1, 1, 0.5f};
    static constexpr engine::Color TRANSPARENT_COLOR{1, 1, 1, 0};

    // The template's keys.
    void SetNumber(int number);
    void Done();
    void Clear();
    std::string GetCode();

    int NumbersCount() const { return _numbersCount; }
    bool IsHanded() const { return _isHanded; }

protected:
    void OnInit() override;
    void OnShowed() override;

private:
    void Hand(Json result);

    int _numbersCount = 0;
    std::string _code;
    bool _isHanded = false;
    DataBindContext* _context = nullptr;
    Stats* _stats = nullptr;
};
