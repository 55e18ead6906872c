/*
 * Turns a property name on a component into a getter and a setter, and copies a value from one
 * such pair to another. Update selects which of the three lifecycle hooks calls UpdateBind; that
 * has Refresh resolve both ends and then calls Copy in the order Direction gives. The resolved
 * pair is cached, so repeated triggers skip the search while the names and components stay the
 * same.
 */
#include "ui/BindProperty.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RawImage.h"

namespace {

using Kind = DataValue::Kind;

// The setter and getter hold a bare pointer, as do the ones built in Find, so they may be called
// only while the component lives.
PropertyAccess Colour(engine::Graphic* g) {
    return {"color", Kind::Colour, [g] { return DataValue(g->color); },
            [g](const DataValue& v) { g->color = v.AsColour(); }};
}

}  // namespace

std::optional<PropertyAccess> BindProperty::Find(engine::Component& component,
                                                 const std::string& name) {
    // The component's own properties come first and can replace an engine one of the same name,
    // even "enabled". A name it does not know falls through to the engine's.
    if (auto* own = dynamic_cast<IProperties*>(&component))
        if (auto found = own->FindProperty(name))
            return found;
    engine::Component* c = &component;
    if (name == "enabled")
        return PropertyAccess{name, Kind::Flag, [c] { return DataValue(c->enabled()); },
                              [c](const DataValue& v) { c->SetEnabled(v.AsFlag()); }};
    if (auto* label = dynamic_cast<engine::Label*>(c)) {
        if (name == "text")
            return PropertyAccess{name, Kind::Text, [label] { return DataValue(label->text()); },
                                  [label](const DataValue& v) { label->SetText(v.AsText()); }};
        if (name == "fontSize")
            return PropertyAccess{name, Kind::Number,
                                  [label] { return DataValue(label->fontSize); },
                                  [label](const DataValue& v) { label->fontSize = v.AsFloat(); }};
    }
    if (auto* image = dynamic_cast<engine::Image*>(c)) {
        if (name == "sprite")
            return PropertyAccess{name, Kind::Sprite, [image] { return DataValue(image->sprite); },
                                  [image](const DataValue& v) { image->sprite = v.AsSprite(); }};
        if (name == "fillAmount")
            return PropertyAccess{
                name, Kind::Number, [image] { return DataValue(image->fillAmount()); },
                [image](const DataValue& v) { image->SetFillAmount(v.AsFloat()); }};
    }
    if (auto* raw = dynamic_cast<engine::RawImage*>(c)) {
        if (name == "texture")
            return PropertyAccess{name, Kind::Texture, [raw] { return DataValue(raw->texture); },
                                  [raw](const DataValue& v) { raw->texture = v.AsTexture(); }};
    }
    // Labels and images reach this too: their blocks above return only for their own names, so
    // "color" on a label falls through to here.
    if (auto* graphic = dynamic_cast<engine::Graphic*>(c))
        if (name == "color")
            return Colour(graphic);
    return std::nullopt;
}

bool BindProperty::Refresh() {
    auto source = Source.Lock();
    auto destination = Destination.Lock();
    if (!source || !destination)
        return false;
    // An end is stale when nothing is cached, its name was changed or it now points to another
    // component. The name compared is the one inside the access, so a FindProperty that returns a
    // different name from the one asked for causes a new search on each call.
    auto stale = [](const std::optional<Cached>& cached, const std::string& name,
                    const engine::Component* owner) {
        return !cached || cached->access.name != name || cached->owner != owner;
    };
    if (stale(_cachedSourceProperty, SourceProperty, source.get()) ||
        stale(_cachedDestinationProperty, DestinationProperty, destination.get())) {
        // Both ends are dropped even if one is stale, and stored again only when both are found. A
        // failed search therefore leaves no half-filled cache, and the next call tries again.
        _cachedSourceProperty.reset();
        _cachedDestinationProperty.reset();
        auto from = Find(*source, SourceProperty);
        auto to = Find(*destination, DestinationProperty);
        if (!from || !to)
            return false;
        _cachedSourceProperty = Cached{*from, source.get()};
        _cachedDestinationProperty = Cached{*to, destination.get()};
    }
    return true;
}

// The receiver's kind decides: a number copied to "text" is written through ToText, while a text
// copied to "fontSize" goes unchanged to the setter, where AsFloat has to accept it.
void BindProperty::Copy(const PropertyAccess& from, const PropertyAccess& to) {
    DataValue value = from.get();
    if (to.kind == Kind::Text)
        to.set(DataValue(value.ToText()));
    else
        to.set(value);
}

void BindProperty::UpdateBind() {
    if (SourceProperty.empty() || DestinationProperty.empty())
        return;
    if (!Refresh())
        return;
    // Both caches are filled here, since Refresh returned true; that is what permits the unchecked
    // access.
    switch (Direction) {
        case UpdateDirection::SourceUpdatesDestination:
            Copy(_cachedSourceProperty->access, _cachedDestinationProperty->access);
            break;
        case UpdateDirection::DestinationUpdatesSource:
            Copy(_cachedDestinationProperty->access, _cachedSourceProperty->access);
            break;
    }
}

void BindProperty::Awake() {
    if (Update == UpdateMethod::OnCreated)
        UpdateBind();
}

void BindProperty::Start() {
    if (Update == UpdateMethod::OnStarted)
        UpdateBind();
}

// Runs again on each activation, so with OnActivated a source changed in the meantime is picked up
// then.
void BindProperty::OnEnable() {
    if (Update == UpdateMethod::OnActivated)
        UpdateBind();
}
