#pragma once
// The pot in the middle of the table: the stakes of the current game, their total counting up
// and the winner's cup. The numbers and bindings live here, the pictures and motions in BankView.

#include <memory>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
}
class BankView;
class DataBindContext;
class ITableContext;

class BankController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/Bank";

    // Set by the template: where the stakes fly to, and the cup's bindings.
    engine::Weak<engine::GameObject> Placeholder;
    engine::Weak<DataBindContext> CupContext;

    void SetContext(std::weak_ptr<ITableContext> context) { _context = std::move(context); }

    engine::Vector2 Position() const;
    // One stake, the table's bet.
    void Add();
    void Add(int value);
    // One stake per seat, for a running game that is rebuilt.
    void Restore();
    void Clear();
    void ShowWinner(engine::Vector2 position, int value);
    void HideWinner();

    int Value() const { return _bankValue; }
    int AddCount() const { return _bankAddCount; }

protected:
    void Awake() override { Prepare(); }
    void OnDestroy() override;

private:
    static engine::Routine CountUp(engine::Weak<BankController> self, int start, int target,
                                   float duration);
    void Prepare();
    void StopCountUp();

    std::weak_ptr<ITableContext> _context;
    DataBindContext* _bind = nullptr;
    BankView* _view = nullptr;
    bool _prepared = false;
    int _bankValue = 0;
    int _bankAddCount = 0;
    int _countId = -1;
};
