#pragma once
// Copies one property of a component to a property of another, once per trigger: when it is
// created (OnCreated), before its first frame (OnStarted) or each time it becomes active
// (OnActivated). It does not follow later changes. It is not a bindable component: it reads no
// context.
//
// Properties are found by name. The engine's UI components offer theirs here ("text", "color",
// "fontSize" on labels; "sprite", "color", "fillAmount" on images; "texture", "color" on raw
// images; "enabled" on every component); a system component offers its own by implementing
// IProperties. When the receiving property is a text, the value is written in its text form;
// otherwise a value of another kind fails with BindTypeError. A property that is not found, or an
// unset name, makes UpdateBind do nothing.

#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "ui/DataContext.h"

struct PropertyAccess {
    std::string name;
    DataValue::Kind kind = DataValue::Kind::Null;
    std::function<DataValue()> get;
    std::function<void(const DataValue&)> set;
};

// A component that offers named properties to BindProperty.
class IProperties {
public:
    virtual ~IProperties() = default;
    virtual std::optional<PropertyAccess> FindProperty(const std::string& name) = 0;
};

enum class UpdateDirection { SourceUpdatesDestination = 0, DestinationUpdatesSource = 1 };
enum class UpdateMethod { OnCreated = 0, OnStarted = 1, OnActivated = 2 };

class BindProperty : public engine::Component {
public:
    engine::Weak<engine::Component> Source;
    engine::Weak<engine::Component> Destination;
    std::string SourceProperty;
    std::string DestinationProperty;
    UpdateDirection Direction = UpdateDirection::SourceUpdatesDestination;
    UpdateMethod Update = UpdateMethod::OnCreated;

    void UpdateBind();

    // The named property of a component: its own (IProperties) or the engine's; none if absent.
    static std::optional<PropertyAccess> Find(engine::Component& component,
                                              const std::string& name);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;

private:
    struct Cached {
        PropertyAccess access;
        const engine::Component* owner = nullptr;
    };
    static void Copy(const PropertyAccess& from, const PropertyAccess& to);
    bool Refresh();

    std::optional<Cached> _cachedSourceProperty;
    std::optional<Cached> _cachedDestinationProperty;
};
